/*
 * Occupies a pool thread with a job polling a future until release() or quit.
 */
#include "support/HeldWorker.h"

#include "utils/worker_jobs.h"

#include <chrono>

HeldWorker::HeldWorker(QThreadPool& pool) {
    const std::shared_future<void> held = _release.get_future().share();
    _busy = worker_jobs::start(pool, [held] {
        while (held.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready && !worker_jobs::quitting()) {
        }
    });
}

void HeldWorker::release() {
    // The destructor calls this again, and a promise set twice throws.
    if (_released) return;
    _released = true;
    _release.set_value();
    _busy.waitForFinished();
}
