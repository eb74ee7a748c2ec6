#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <optional>

class QKeyEvent;

// Pieces the lock screen and the PIN setting share: the painted glyphs, the
// round key of the unlock keypad and the row of PIN positions.
namespace lock_parts {

enum class Glyph { None, Shield, Face, Help, Delete, Warning };

// A digit typed on the keyboard: the key's text when it reads 0 to 9.
std::optional<QString> typedDigit(const QKeyEvent* e);

// Paints the glyph into the rectangle in the colour (the shield and the
// warning picture bring their own colours, derived from it).
void paintGlyph(QPainter& p, Glyph glyph, const QRectF& rect, const QColor& color);

// A picture of one glyph at a fixed size.
class GlyphWidget : public QWidget {
    Q_OBJECT
public:
    GlyphWidget(Glyph glyph, QSize size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Glyph _glyph;
};

// A round 68 x 68 key with a thin outline: a digit or a glyph. It takes no
// keyboard focus unless its panel makes it a tab stop: typed keys stand for
// the digits and reach the panel whichever key has the focus.
class RoundKey : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kSize = 68;
    RoundKey(const QString& digit, Glyph glyph, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {kSize, kSize}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Glyph _glyph;
};

// The PIN positions: a filled check mark per typed digit, then a faint dot
// per position still open. Digits are never shown.
class PinDots : public QWidget {
    Q_OBJECT
public:
    explicit PinDots(QWidget* parent = nullptr);
    void setState(int typed, int positions);
    int typed() const { return _typed; }
    int positions() const { return _positions; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int _typed = 0;
    int _positions = 0;
};

}  // namespace lock_parts
