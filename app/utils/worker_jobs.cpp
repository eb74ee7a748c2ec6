#include "utils/worker_jobs.h"

#include <QCoreApplication>
#include <atomic>
#include <vector>

namespace worker_jobs {
namespace {

std::atomic<bool> g_quitting{false};

// Made and read on the UI thread only.
std::vector<QThreadPool*>& pools() {
    static std::vector<QThreadPool*> made;
    return made;
}

// Called at the start of the application object's destruction (its post
// routines), for a program whose event loop never ran or ended otherwise.
void endAtDestruction() { endAll(); }

// Hooks the end of the pools to the application once, when the first pool is
// made. Without an application there is nothing to tie them to.
void tieToApplication() {
    static bool tied = false;
    QCoreApplication* app = QCoreApplication::instance();
    if (tied || !app) return;
    tied = true;
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { endAll(); });
    qAddPostRoutine(endAtDestruction);
}

}  // namespace

QThreadPool& makePool(const QString& name, int maxThreads) {
    tieToApplication();
    // Never deleted: futures handed out may still name it. endAll leaves it
    // without threads, so nothing of it runs at the process's end.
    auto* pool = new QThreadPool();
    pool->setObjectName(name);
    pool->setMaxThreadCount(maxThreads);
    pools().push_back(pool);
    return *pool;
}

bool quitting() { return g_quitting.load(std::memory_order_acquire); }

void endAll() {
    g_quitting.store(true, std::memory_order_release);
    for (QThreadPool* pool : pools()) {
        // The queued jobs pass through as empty ones, so every future they
        // gave finishes; the running ones end first (a picture's decode
        // cannot be cut short). Waiting also ends the pool's threads.
        pool->waitForDone();
    }
}

}  // namespace worker_jobs
