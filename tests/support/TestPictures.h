#pragma once

#include <QByteArray>

// Picture files whose headers claim sizes nobody could decode: the bytes of
// a tiny picture with the size fields rewritten, so a reader that trusts
// the header would try to allocate the claimed size.
namespace test_pictures {

// A PNG whose IHDR claims width x height (checksum valid, pixel data tiny).
QByteArray pngClaiming(quint32 width, quint32 height);
// A baseline JPEG whose frame header claims width x height (at most 65535).
QByteArray jpegClaiming(quint16 width, quint16 height);

}  // namespace test_pictures
