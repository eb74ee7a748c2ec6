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
// eighth per side); anything else beyond the budget is refused.
inline constexpr qint64 kPixelBudget = 40'000'000;

enum class Verdict { Ok, NotAPicture, TooLarge };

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
