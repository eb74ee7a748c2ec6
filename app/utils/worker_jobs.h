#pragma once

#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <type_traits>
#include <utility>

// Work too long for the UI thread (decoding a picture, parsing a large server
// answer) runs as jobs on small pools of worker threads. A job works on its
// parameters alone and hands its result back through the future it gives.
//
// Jobs end with the application. When it quits (its event loop ends, or it is
// destroyed without one), every job not yet started is dropped (it returns an
// empty result at once) and the running ones are awaited while the
// application object still exists. A pool left to the program's static
// destruction would run its whole queue after the application is gone, when
// what a decoder needs of Qt is torn down already.
namespace worker_jobs {

// A pool of at most `maxThreads` workers named `name` (the threads' name),
// ended with the application. Lives until the process ends.
QThreadPool& makePool(const QString& name, int maxThreads);

// True once the application quits: jobs that start from then on do nothing.
bool quitting();

// Drops the queued jobs of every pool and waits for the running ones. Runs by
// itself when the application quits; later jobs are dropped as well.
void endAll();

// Runs `job` on `pool`, unless the application quits before the job starts:
// then the future holds the result type's default value. The job is moved
// into the pool's task, so it must own everything it reads.
template <typename Job>
auto start(QThreadPool& pool, Job&& job) {
    using Result = std::invoke_result_t<std::decay_t<Job>&>;
    static_assert(std::is_void_v<Result> || std::is_default_constructible_v<Result>,
                  "a dropped job needs a default result");
    return QtConcurrent::run(&pool, [job = std::forward<Job>(job)]() mutable -> Result {
        if (quitting()) return Result();
        return job();
    });
}

}  // namespace worker_jobs
