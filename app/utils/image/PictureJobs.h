#pragma once

#include "utils/image/ImageBounds.h"
#include "utils/worker_jobs.h"

#include <QByteArray>
#include <QCoroFuture>
#include <QCoroTask>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <functional>
#include <type_traits>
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

// Runs `work` on a thread of Qt's own pool and waits for it there.
//
// Qt's image code (the JPEG reader's smooth scaling, format conversions,
// fills) splits a large picture into slices on Qt's global thread pool,
// unless it already runs on one of that pool's threads. The window's
// painting hands its fills to the same pool and sleeps until they are done:
// a camera photo's slices queued ahead of them, and the pool's lock held by
// a picture worker that the machine's load had put aside, kept the UI
// thread asleep for tens to hundreds of milliseconds while pictures were
// prepared. On one of Qt's threads the picture's work stays on that one
// thread; the picture pool above still bounds how many run at once. An
// exception of `work` is thrown again here.
void onQtsPool(const std::function<void()>& work);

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
    return worker_jobs::start(pool(), [job = std::forward<Job>(job)]() mutable {
        using Result = std::invoke_result_t<std::decay_t<Job>&>;
        if constexpr (std::is_void_v<Result>) {
            onQtsPool([&job] { job(); });
        } else {
            Result result{};
            onQtsPool([&job, &result] { result = job(); });
            return result;
        }
    });
}

// image_bounds::decodeFile and decodeBytes, as jobs.
QCoro::Task<image_bounds::Decoded> decodeFile(QString path, QSize fit = {});
QCoro::Task<image_bounds::Decoded> decodeBytes(QByteArray bytes, QSize fit = {});

}  // namespace picture_jobs
