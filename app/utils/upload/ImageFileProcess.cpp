#include "utils/upload/ImageFileProcess.h"

#include "bean/Bill.h"
#include "core/Clock.h"
#include "utils/image/ImageCache.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

namespace {

ImageFileProcess::Prepared encodeAsJpeg(image_bounds::Decoded decoded) {
    if (decoded.verdict != image_bounds::Verdict::Ok) return {decoded.verdict, {}};
    // Only the pixels go on: a fresh picture carries none of the file's texts
    // (a writer would store them again) and, laid on white, no transparency,
    // which JPEG would turn black.
    QImage image(decoded.image.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.drawImage(0, 0, decoded.image);
    p.end();
    QByteArray out;
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpg");
    writer.setQuality(ImageFileProcess::kDesktopQuality);
    if (!writer.write(image)) return {image_bounds::Verdict::NotAPicture, {}};
    return {image_bounds::Verdict::Ok, out};
}

}  // namespace

ImageFileProcess::Prepared ImageFileProcess::reencodeForDesktop(const QByteArray& bytes) {
    return encodeAsJpeg(image_bounds::decodeBytes(bytes));
}

ImageFileProcess::Prepared ImageFileProcess::reencodeFileForDesktop(const QString& path) {
    return encodeAsJpeg(image_bounds::decodeFile(path));
}

std::optional<QString> ImageFileProcess::createTempFile(const QByteArray& bytes) {
    // A unique name in our own cache folder, not a guessable one in the
    // shared temporary folder.
    const QString folder = privateCacheDir(QStringLiteral("upload"));
    QTemporaryFile file(folder + QStringLiteral("/%1XXXXXX_vltmp.jpg").arg(Clock::nowSec()));
    file.setAutoRemove(false);
    if (!file.open()) return std::nullopt;
    if (file.write(bytes) != bytes.size()) {
        file.remove();
        return std::nullopt;
    }
    file.close();
    return file.fileName();
}

std::optional<QString> ImageFileProcess::preProcessFile(const FileItemPtr& item) {
    const QString path = item->path.value_or(QString());
    qDebug().noquote() << "image size before upload:" << QFileInfo(path).size() << path;
    const Prepared prepared = reencodeFileForDesktop(path);
    if (prepared.verdict != image_bounds::Verdict::Ok) {
        qDebug().noquote() << "picture refused for upload:" << int(prepared.verdict) << path;
        return std::nullopt;
    }
    auto temp = createTempFile(prepared.jpeg);
    if (temp) qDebug().noquote() << "image prepared:" << prepared.jpeg.size() << "bytes" << *temp;
    return temp;
}

void ImageFileSuccessInterceptor::onUploadSuccess(const FileItemPtr& item) {
    // Desktops cache only the full-size entry; thumbnails are the phones'.
    const QString full = Bill::getImageUrls(item->fileKey, false);
    if (item->path && !LocalFileCacheManager().cacheImage(*item->path, full))
        qDebug() << "uploaded picture not cached";
}
