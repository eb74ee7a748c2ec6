#pragma once

#include "utils/image/ImageBounds.h"
#include "utils/worker_jobs.h"

#include <QByteArray>
#include <QCoroFuture>
#include <QCoroTask>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <utility>

// Decoding a camera photo, or re-encoding it for upload, takes from a tenth
// of a second to seconds: on the UI thread that freezes the window. Such work
// runs as a job on a small pool of worker threads and its result comes back
// to the UI thread through the task that awaits it. A job works on its
// parameters alone (file paths, bytes, sizes): no widget, no shared state.
namespace picture_jobs {

// Two jobs at a time: each may hold a decoded picture of the whole budget
// (160 MB) and its re-encoded copy, so the pool bounds memory as well as
// threads. It ends with the application (worker_jobs).
QThreadPool& pool();

// Starts the job on the pool; the UI thread awaits the future it gives
// (co_await), and the awaiting task resumes on the UI thread. The job is
// copied: it must own everything it reads. A job still queued when the
// application quits is dropped (its future holds an empty result).
//
// Start a job in a statement of its own and co_await the named future:
// GCC 12 destroys a lambda twice when it is handed, inside a co_await
// expression, to QtConcurrent::run or to a coroutine that takes it by value.
template <typename Job>
auto start(Job&& job) {
    image_bounds::prepareDecoder();
    return worker_jobs::start(pool(), std::forward<Job>(job));
}

// image_bounds::decodeFile and decodeBytes, as jobs.
QCoro::Task<image_bounds::Decoded> decodeFile(QString path, QSize fit = {});
QCoro::Task<image_bounds::Decoded> decodeBytes(QByteArray bytes, QSize fit = {});

}  // namespace picture_jobs
