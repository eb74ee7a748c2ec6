#include "utils/upload/ImageFileProcess.h"

#include "bean/Bill.h"
#include "core/Clock.h"
#include "utils/file_write.h"
#include "utils/image/ImageCache.h"
#include "utils/image/PictureJobs.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

namespace {

// The pixels as an opaque picture with no texts: laid on white (JPEG has no
// transparency and would turn it black), and without the file's texts,
// which a writer would store again. The decoded buffer is reused where its
// layout allows: a camera photo is not held twice.
QImage opaquePixels(QImage decoded) {
    if (decoded.hasAlphaChannel()) {
        decoded.convertTo(QImage::Format_ARGB32_Premultiplied);
        QPainter p(&decoded);
        p.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        p.fillRect(decoded.rect(), Qt::white);
    }
    decoded.convertTo(QImage::Format_RGB32);
    // A new header over the same pixels, which it keeps alive: the texts
    // stay behind.
    auto* owner = new QImage(std::move(decoded));
    return QImage(owner->constBits(), owner->width(), owner->height(), owner->bytesPerLine(), QImage::Format_RGB32,
                  [](void* pixels) { delete static_cast<QImage*>(pixels); }, owner);
}

ImageFileProcess::Prepared encodeAsJpeg(image_bounds::Decoded decoded) {
    if (decoded.verdict != image_bounds::Verdict::Ok) return {decoded.verdict, {}};
    const QImage image = opaquePixels(std::move(decoded.image));
    QByteArray out;
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpg");
    writer.setQuality(ImageFileProcess::kDesktopQuality);
    if (!writer.write(image)) return {image_bounds::Verdict::NotAPicture, {}};
    return {image_bounds::Verdict::Ok, out};
}

// A temporary file of the upload folder, named after the time it was made.
QString tempFileTemplate() {
    // A unique name in our own cache folder, not a guessable one in the
    // shared temporary folder.
    return privateCacheDir(QStringLiteral("upload")) + QStringLiteral("/%1XXXXXX_vltmp.jpg").arg(Clock::nowSec());
}

// The file is uploaded and then moved into the picture cache: a short one
// would be both the server's copy and a cache entry.
std::optional<QString> writeTempFile(const QString& nameTemplate, const QByteArray& bytes) {
    QTemporaryFile file(nameTemplate);
    if (!file.open()) return std::nullopt;
    if (file.write(bytes) != bytes.size() || !file_write::settle(file)) {
        qWarning() << "picture not prepared for upload:" << file.errorString();
        return std::nullopt;
    }
    const QString path = file.fileName();
    file.close();
    file.setAutoRemove(false);
    return path;
}

// What a picture job hands back from a prepared upload.
struct PreparedFile {
    image_bounds::Verdict verdict = image_bounds::Verdict::NotAPicture;
    qint64 size = 0;
    std::optional<QString> path;
};

// Runs on a worker: reads only the picked file and writes only a new file.
PreparedFile prepareFile(const QString& path, const QString& nameTemplate) {
    const ImageFileProcess::Prepared prepared = ImageFileProcess::reencodeFileForDesktop(path);
    if (prepared.verdict != image_bounds::Verdict::Ok) return {prepared.verdict, 0, std::nullopt};
    return {prepared.verdict, prepared.jpeg.size(), writeTempFile(nameTemplate, prepared.jpeg)};
}

}  // namespace

ImageFileProcess::Prepared ImageFileProcess::reencodeForDesktop(const QByteArray& bytes) {
    return encodeAsJpeg(image_bounds::decodeBytes(bytes));
}

ImageFileProcess::Prepared ImageFileProcess::reencodeFileForDesktop(const QString& path) {
    return encodeAsJpeg(image_bounds::decodeFile(path));
}

std::optional<QString> ImageFileProcess::createTempFile(const QByteArray& bytes) {
    return writeTempFile(tempFileTemplate(), bytes);
}

QCoro::Task<std::optional<QString>> ImageFileProcess::preProcessFile(FileItemPtr item) const {
    const QString path = item->path.value_or(QString());
    qDebug().noquote() << "image size before upload:" << QFileInfo(path).size() << path;
    const QString nameTemplate = tempFileTemplate();
    auto job = picture_jobs::start([path, nameTemplate] { return prepareFile(path, nameTemplate); });
    const PreparedFile prepared = co_await job;
    if (prepared.verdict != image_bounds::Verdict::Ok) {
        qDebug().noquote() << "picture refused for upload:" << int(prepared.verdict) << path;
        co_return std::nullopt;
    }
    if (prepared.path) qDebug().noquote() << "image prepared:" << prepared.size << "bytes" << *prepared.path;
    co_return prepared.path;
}

void ImageFileSuccessInterceptor::onUploadSuccess(const FileItemPtr& item) {
    // Desktops cache only the full-size entry; thumbnails are the phones'.
    const QString full = Bill::getImageUrls(item->fileKey, false);
    if (!item->path) return;
    // What was uploaded is the queue's own re-encoded copy, deleted next:
    // it moves into the cache rather than being read and written again.
    if (!ImageCache::instance().adopt(*item->path, full) && !LocalFileCacheManager().cacheImage(*item->path, full))
        qDebug() << "uploaded picture not cached";
}
