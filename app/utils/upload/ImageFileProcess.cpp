#include "utils/upload/ImageFileProcess.h"

#include "bean/Bill.h"
#include "core/Clock.h"
#include "utils/image/ImageCache.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryFile>

QByteArray ImageFileProcess::reencodeForDesktop(const QByteArray& bytes) {
    QBuffer input;
    input.setData(bytes);
    QImageReader reader(&input);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) return bytes;
    if (image.hasAlphaChannel()) {
        // JPEG has no transparency: lay the picture on white rather than
        // letting transparent parts turn black.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QPainter p(&flat);
        p.drawImage(0, 0, image);
        p.end();
        image = flat;
    }
    QByteArray out;
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    QImageWriter writer(&output, "jpg");
    writer.setQuality(kDesktopQuality);
    if (!writer.write(image)) return bytes;
    return out;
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
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) bytes = reencodeForDesktop(file.readAll());
    if (bytes.isEmpty()) {
        qDebug().noquote() << "image compression gave nothing:" << path;
        return std::nullopt;
    }
    auto temp = createTempFile(bytes);
    if (temp) qDebug().noquote() << "image prepared:" << bytes.size() << "bytes" << *temp;
    return temp;
}

void ImageFileSuccessInterceptor::onUploadSuccess(const FileItemPtr& item) {
    // Desktops cache only the full-size entry; thumbnails are the phones'.
    const QString full = Bill::getImageUrls(item->fileKey, false);
    if (item->path && !LocalFileCacheManager().cacheImage(*item->path, full))
        qDebug() << "uploaded picture not cached";
}
