#include "utils/image/PictureJobs.h"

namespace picture_jobs {

QThreadPool& pool() {
    // Ends with the process, after waiting for the job under way: no worker
    // is left decoding while the libraries unload.
    static QThreadPool pictures;
    static const bool configured = [] {
        pictures.setMaxThreadCount(2);
        pictures.setObjectName(QStringLiteral("pictures"));
        return true;
    }();
    (void)configured;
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
