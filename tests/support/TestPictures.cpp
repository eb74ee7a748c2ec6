#include "support/TestPictures.h"

#include <QBuffer>
#include <QImage>

namespace test_pictures {

namespace {

QByteArray encoded(const char* format) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The CRC-32 PNG chunks carry (ISO 3309, reflected, polynomial 0xEDB88320).
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void putBigEndian(QByteArray& bytes, int at, quint32 value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = char((value >> (8 * (width - 1 - i))) & 0xFF);
}

}  // namespace

QByteArray pngClaiming(quint32 width, quint32 height) {
    QByteArray png = encoded("PNG");
    // Signature (8), then the IHDR chunk: length (4), "IHDR" (4), width, height.
    putBigEndian(png, 16, width, 4);
    putBigEndian(png, 20, height, 4);
    putBigEndian(png, 29, crc32(png.mid(12, 17)), 4);
    return png;
}

QByteArray jpegClaiming(quint16 width, quint16 height) {
    QByteArray jpeg = encoded("JPG");
    // The start-of-frame segment: FF C0, length (2), precision (1), height, width.
    const int sof = int(jpeg.indexOf(QByteArray("\xFF\xC0", 2)));
    if (sof < 0) return {};
    putBigEndian(jpeg, sof + 5, height, 2);
    putBigEndian(jpeg, sof + 7, width, 2);
    return jpeg;
}

}  // namespace test_pictures
