#include "support/TestPictures.h"

#include <algorithm>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>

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

QByteArray bigEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    putBigEndian(bytes, 0, value, 4);
    return bytes;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
    const QByteArray body = QByteArray(type) + data;
    return bigEndian(quint32(data.size())) + body + bigEndian(crc32(body));
}

// A zlib stream of one deflate block with the fixed codes, for data made of
// a few literal bytes and long runs that repeat the byte before them.
class RunDeflater {
public:
    RunDeflater() {
        _out.append(char(0x78)).append(char(0x01));
        putBits(1, 1);  // the last block
        putBits(1, 2);  // fixed codes
    }
    void literal(quint8 v) {
        if (v < 144) putCode(0x30 + v, 8);
        else putCode(0x190 + v - 144, 9);
        _a = (_a + v) % kMod;
        _b = (_b + _a) % kMod;
    }
    // n more copies of the byte before.
    void repeat(qint64 n) {
        _b = quint32((_b + (n % kMod) * _a) % kMod);
        while (n >= 3) {
            // Lengths 258 (code 285) and 3 to 10 (codes 257 to 264) need no
            // extra bits; distance 1 is distance code 0.
            int len = n >= 258 ? 258 : n > 12 ? 10 : n > 10 ? int(n) - 5 : int(n);
            if (len == 258) putCode(0xC5, 8);
            else putCode(quint32(len - 2), 7);
            putCode(0, 5);
            n -= len;
        }
        for (; n > 0; --n) putCode(0x30, 8);  // the byte before is always 0 here
    }
    QByteArray finish() {
        putCode(0, 7);  // end of block
        if (_count > 0) _out.append(char(_bits & 0xFF));
        return _out + bigEndian((_b << 16) | _a);
    }

private:
    static constexpr quint32 kMod = 65521;
    void putBits(quint32 value, int n) {
        _bits |= value << _count;
        _count += n;
        for (; _count >= 8; _count -= 8, _bits >>= 8) _out.append(char(_bits & 0xFF));
    }
    // Huffman codes go most significant bit first.
    void putCode(quint32 code, int n) {
        quint32 reversed = 0;
        for (int i = 0; i < n; ++i) reversed |= ((code >> i) & 1u) << (n - 1 - i);
        putBits(reversed, n);
    }
    QByteArray _out;
    quint32 _bits = 0;
    int _count = 0;
    quint32 _a = 1, _b = 0;
};

}  // namespace

QByteArray flatPng(int width, int height, QColor color) {
    QByteArray header = bigEndian(quint32(width)) + bigEndian(quint32(height));
    header.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));  // 8-bit RGB
    // The first row gives its first pixel and repeats it ("Sub" filter: the
    // rest differs by nothing); every later row is the one above ("Up").
    RunDeflater data;
    const qint64 rowBytes = qint64(width) * 3;
    for (int y = 0; y < height; ++y) {
        if (y == 0) {
            data.literal(1);
            data.literal(quint8(color.red()));
            data.literal(quint8(color.green()));
            data.literal(quint8(color.blue()));
            if (rowBytes > 3) {
                data.literal(0);
                data.repeat(rowBytes - 4);
            }
        } else {
            data.literal(2);
            data.literal(0);
            data.repeat(rowBytes - 1);
        }
    }
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) + pngChunk("IDAT", data.finish()) +
           pngChunk("IEND", {});
}

QByteArray flatJpeg(int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(30);
    writer.write(image);
    return bytes;
}

QByteArray truncatedPng() {
    // Noise, so that the compressed pixels are long enough to cut.
    QImage image(64, 48, QImage::Format_RGB32);
    quint32 seed = 7;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            image.setPixel(x, y, seed >> 8);
        }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.left(bytes.size() / 2);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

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

QImage halves(int width, int height, QColor left, QColor right) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(left);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        std::fill(row + width / 2, row + width, right.rgb());
    }
    return picture;
}

}  // namespace test_pictures
