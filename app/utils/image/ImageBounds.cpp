#include "utils/image/ImageBounds.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace image_bounds {

namespace {

// Raster formats of photos and screenshots. Vector and text formats (SVG,
// XPM, XBM) are not pictures a bill or a member carries: a text file named
// ".png" is refused rather than drawn.
bool isPictureFormat(const QByteArray& format) {
    static const QByteArray kFormats[] = {"jpeg", "jpg", "png", "gif", "bmp", "webp", "tiff"};
    for (const QByteArray& f : kFormats)
        if (format == f) return true;
    return false;
}

bool isJpeg(const QByteArray& format) { return format == "jpeg" || format == "jpg"; }

// The smallest shrink per side (1, 2, 4 or 8) that keeps the picture being
// decoded within the budget, or 0 when none does. Only JPEG shrinks while
// decoding; everything else is decoded whole.
int shrinkWithinBudget(const QByteArray& format, QSize size, qint64 budget) {
    const qint64 pixels = qint64(size.width()) * size.height();
    if (pixels <= budget) return 1;
    if (!isJpeg(format)) return 0;
    for (int d : {2, 4, 8})
        if (pixels / (qint64(d) * d) <= budget) return d;
    return 0;
}

// Only regular files are opened: a pipe or a device named like a picture
// would block the reader (or the open itself) for good.
bool openRegular(QFile& file) {
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly) && !file.isSequential();
}

Probe probeReader(QImageReader& reader, qint64 budget) {
    Probe result;
    if (!reader.canRead() || !isPictureFormat(reader.format())) return result;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return result;
    result.size = size;
    result.verdict = shrinkWithinBudget(reader.format(), size, budget) > 0 ? Verdict::Ok : Verdict::TooLarge;
    return result;
}

}  // namespace

Probe probe(QIODevice* device, qint64 budget) {
    QImageReader reader(device);
    return probeReader(reader, budget);
}

Probe probeFile(const QString& path, qint64 budget) {
    QFile file(path);
    if (!openRegular(file)) return {};
    return probe(&file, budget);
}

Decoded decode(QIODevice* device, QSize fit, qint64 budget) {
    const qint64 start = device->pos();
    QImageReader reader(device);
    const Probe header = probeReader(reader, budget);
    if (header.verdict != Verdict::Ok) return Decoded{header.verdict, {}};
    // Reading the header may have consumed bytes the decoder needs again.
    if (device->isSequential() || !device->seek(start)) return Decoded{Verdict::NotAPicture, {}};
    QImageReader decoder(device, reader.format());
    decoder.setAutoTransform(true);

    QSize target = header.size;
    const int shrink = shrinkWithinBudget(reader.format(), header.size, budget);
    if (shrink > 1) target = QSize(qMax(1, header.size.width() / shrink), qMax(1, header.size.height() / shrink));
    if (fit.isValid() && !fit.isEmpty() && (target.width() > fit.width() || target.height() > fit.height()))
        target = target.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (target != header.size) decoder.setScaledSize(target);

    QImage image = decoder.read();
    if (image.isNull()) return Decoded{Verdict::NotAPicture, {}};
    return Decoded{Verdict::Ok, std::move(image)};
}

Decoded decodeBytes(const QByteArray& bytes, QSize fit, qint64 budget) {
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    return decode(&buffer, fit, budget);
}

Decoded decodeFile(const QString& path, QSize fit, qint64 budget) {
    QFile file(path);
    if (!openRegular(file)) return {};
    return decode(&file, fit, budget);
}

}  // namespace image_bounds
