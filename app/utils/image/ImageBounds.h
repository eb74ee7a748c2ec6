#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

// Pictures come from files the user picks and from other book members: a
// header can claim any size, and decoding a huge picture on the one UI
// thread freezes the window for seconds (or exhausts memory). Every decode
// reads the size from the header first and stays within a fixed pixel budget.
namespace image_bounds {

// About 40 megapixels: any camera photo or screenshot. Larger pictures are
// decoded only where the format can shrink while decoding (JPEG, down to an
// eighth per side); anything else beyond the budget is refused. A pixel is
// counted at 4 bytes: a picture of deeper colour (16 bits a channel) counts
// each pixel as often as it takes 4 bytes.
inline constexpr qint64 kPixelBudget = 40'000'000;

// Qt's reader refuses any picture above its allocation limit, 128 MB unless
// raised: about 33.5 megapixels, less than the budget. The limit is raised
// to the whole budget, so that what the budget admits (the picture panel's
// check) is what every decode can read (thumbnails, the full view, the
// upload).
inline constexpr int kDecoderLimitMiB = int((kPixelBudget * 4 + (1 << 20) - 1) >> 20);

// Raises the reader's allocation limit to the budget. The limit is one
// setting of the whole process: it is set once, on the UI thread, before
// any decode (picture_jobs does so before it hands out a job).
void prepareDecoder();

// Damaged: the header is a picture's, within the budget, but its pixels
// cannot be decoded (a file cut short, or corrupt).
enum class Verdict { Ok, NotAPicture, TooLarge, Damaged };

struct Probe {
    Verdict verdict = Verdict::NotAPicture;
    QSize size;  // as the header says
};

struct Decoded {
    Verdict verdict = Verdict::NotAPicture;
    QImage image;  // null unless the verdict is Ok
};

// What the header says, without decoding the picture.
Probe probe(QIODevice* device, qint64 budget = kPixelBudget);
Probe probeFile(const QString& path, qint64 budget = kPixelBudget);

// Decodes within the budget, scaled down to fit inside `fit` when given
// (thumbnails are decoded at the size they are shown), upright by the
// picture's orientation mark.
Decoded decode(QIODevice* device, QSize fit = {}, qint64 budget = kPixelBudget);
Decoded decodeBytes(const QByteArray& bytes, QSize fit = {}, qint64 budget = kPixelBudget);
Decoded decodeFile(const QString& path, QSize fit = {}, qint64 budget = kPixelBudget);

}  // namespace image_bounds
