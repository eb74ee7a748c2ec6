#pragma once

#include <QFuture>
#include <future>

class QThreadPool;

// Keeps the one worker of a pool busy until release() or the application's
// quit (which waits for running jobs): a job given to the pool meanwhile
// waits, not started.
class HeldWorker {
public:
    explicit HeldWorker(QThreadPool& pool);
    ~HeldWorker() { release(); }
    HeldWorker(const HeldWorker&) = delete;
    HeldWorker& operator=(const HeldWorker&) = delete;
    void release();

private:
    std::promise<void> _release;
    QFuture<void> _busy;
    bool _released = false;
};
