#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

// Picture files whose headers claim sizes nobody could decode: the bytes of
// a tiny picture with the size fields rewritten, so a reader that trusts
// the header would try to allocate the claimed size.
namespace test_pictures {

// A PNG whose IHDR claims width x height (checksum valid, pixel data tiny).
QByteArray pngClaiming(quint32 width, quint32 height);
// A baseline JPEG whose frame header claims width x height (at most 65535).
QByteArray jpegClaiming(quint16 width, quint16 height);

// Real pictures of one colour, as large as a camera photo but cheap to make.
// The PNG's compressed data is written directly (a few hundred kilobytes for
// 40 megapixels, in milliseconds); the JPEG goes through the codec.
QByteArray flatPng(int width, int height, QColor color);
QByteArray flatJpeg(int width, int height, QColor color);
// A picture in memory, its left half of one colour and its right half of
// another: what shows where tells how it was scaled and placed.
QImage halves(int width, int height, QColor left, QColor right);
// A picture whose header is whole but whose pixel data is cut off halfway.
QByteArray truncatedPng();

// Writes bytes to a file; false when it could not be written whole.
bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace test_pictures
