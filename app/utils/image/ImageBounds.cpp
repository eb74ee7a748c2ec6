#include "utils/image/ImageBounds.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>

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

// Pixels as the budget counts them: at least 4 bytes each, more for the
// deeper formats a reader decodes into (16 bits a channel: 8 bytes).
qint64 budgetPixels(qint64 pixels, int bitsPerPixel) { return pixels * std::max(32, bitsPerPixel) / 32; }

// The smallest shrink per side (1, 2, 4 or 8) that keeps the picture being
// decoded within the budget, or 0 when none does. Only JPEG shrinks while
// decoding; everything else is decoded whole.
int shrinkWithinBudget(const QByteArray& format, QSize size, int bitsPerPixel, qint64 budget) {
    const qint64 pixels = budgetPixels(qint64(size.width()) * size.height(), bitsPerPixel);
    if (pixels <= budget) return 1;
    if (!isJpeg(format)) return 0;
    for (int d : {2, 4, 8})
        if (pixels / (qint64(d) * d) <= budget) return d;
    return 0;
}

// What the reader will decode into, as the header tells; a format it does
// not name counts as 4 bytes a pixel.
int bitsPerPixelOf(QImageReader& reader) {
    const QImage::Format format = reader.imageFormat();
    return format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
}

// Only regular files are opened: a pipe or a device named like a picture
// would block the reader (or the open itself) for good.
bool openRegular(QFile& file) {
    return QFileInfo(file.fileName()).isFile() && file.open(QIODevice::ReadOnly) && !file.isSequential();
}

struct Header {
    Probe probe;
    int shrink = 0;  // per side while decoding; 0 unless the verdict is Ok
};

Header readHeader(QImageReader& reader, qint64 budget) {
    Header result;
    if (!reader.canRead() || !isPictureFormat(reader.format())) return result;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return result;
    result.probe.size = size;
    result.shrink = shrinkWithinBudget(reader.format(), size, bitsPerPixelOf(reader), budget);
    result.probe.verdict = result.shrink > 0 ? Verdict::Ok : Verdict::TooLarge;
    return result;
}

}  // namespace

void prepareDecoder() {
    static const bool prepared = [] {
        const int current = QImageReader::allocationLimit();
        // 0 means no limit at all: nothing to raise.
        if (current != 0 && current < kDecoderLimitMiB) QImageReader::setAllocationLimit(kDecoderLimitMiB);
        return true;
    }();
    (void)prepared;
}

Probe probe(QIODevice* device, qint64 budget) {
    QImageReader reader(device);
    return readHeader(reader, budget).probe;
}

Probe probeFile(const QString& path, qint64 budget) {
    QFile file(path);
    if (!openRegular(file)) return {};
    return probe(&file, budget);
}

Decoded decode(QIODevice* device, QSize fit, qint64 budget) {
    prepareDecoder();
    const qint64 start = device->pos();
    QImageReader reader(device);
    const Header header = readHeader(reader, budget);
    if (header.probe.verdict != Verdict::Ok) return Decoded{header.probe.verdict, {}};
    // Reading the header may have consumed bytes the decoder needs again.
    if (device->isSequential() || !device->seek(start)) return Decoded{Verdict::NotAPicture, {}};
    QImageReader decoder(device, reader.format());
    decoder.setAutoTransform(true);

    const QSize full = header.probe.size;
    QSize target = full;
    const int shrink = header.shrink;
    if (shrink > 1) target = QSize(qMax(1, full.width() / shrink), qMax(1, full.height() / shrink));
    if (fit.isValid() && !fit.isEmpty() && (target.width() > fit.width() || target.height() > fit.height()))
        target = target.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (target != full) decoder.setScaledSize(target);

    QImage image = decoder.read();
    if (image.isNull()) return Decoded{Verdict::Damaged, {}};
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
