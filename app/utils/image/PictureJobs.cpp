#include "utils/image/PictureJobs.h"

#include <QSemaphore>
#include <QThread>
#include <exception>

namespace picture_jobs {

namespace {
constexpr int kAtOnce = 2;
}  // namespace

QThreadPool& pool() {
    static QThreadPool& pictures = []() -> QThreadPool& {
        QThreadPool& made = worker_jobs::makePool(QStringLiteral("pictures"), kAtOnce);
        // The jobs' work takes threads of Qt's pool (onQtsPool): the pool
        // gets as many more, so the window's fills find as many free as
        // before while pictures are prepared.
        if (QThreadPool* qts = QThreadPool::globalInstance()) qts->setMaxThreadCount(qts->maxThreadCount() + kAtOnce);
        return made;
    }();
    return pictures;
}

void onQtsPool(const std::function<void()>& work) {
    QThreadPool* qts = QThreadPool::globalInstance();
    if (!qts || qts->contains(QThread::currentThread())) {
        work();
        return;
    }
    QSemaphore done;
    std::exception_ptr failure;
    // Not QtConcurrent's future: waiting for it may run the work right here,
    // on the picture thread, which is what this avoids.
    qts->start([&work, &done, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        done.release();
    });
    done.acquire();
    if (failure) std::rethrow_exception(failure);
}

QCoro::Task<image_bounds::Decoded> decodeFile(QString path, QSize fit) {
    auto job = start([path, fit] { return image_bounds::decodeFile(path, fit); });
    co_return co_await job;
}

QCoro::Task<image_bounds::Decoded> decodeBytes(QByteArray bytes, QSize fit) {
    auto job = start([bytes, fit] { return image_bounds::decodeBytes(bytes, fit); });
    co_return co_await job;
}

}  // namespace picture_jobs
