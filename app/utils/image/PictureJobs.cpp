#include "utils/image/PictureJobs.h"

namespace picture_jobs {

QThreadPool& pool() {
    static QThreadPool& pictures = worker_jobs::makePool(QStringLiteral("pictures"), 2);
    return pictures;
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
