/*
 * Draws the two tappable controls of the search filters, a drop-down button with an arrow and a
 * pill-shaped chip, and supplies their bold titles and the release of the keyboard. Both controls
 * run their callback from the clicked signal and look up theme colours while painting, so their
 * setters need only store the state and ask for a repaint. A text colour given to a chip is stored
 * and stays until it is set again.
 */
#include "ui/search/FilterPanelControls.h"

#include "ui/theme/FontConfigs.h"
#include "ui/theme/ThemeManager.h"
#include "ui/base/FocusReturn.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kButtonTextSize = 14;

qreal bodySize() {
    const auto& size = themeProvider().current().bodyMedium.size;
    return size ? *size : 14;
}

QColor secondary() { return themeProvider().current().scheme.secondary; }
QColor defaultText() { return FontConfigs::getTextColorMain(themeProvider().isDark()); }

QFont sized(QFont f, qreal px) {
    // Qt takes whole pixels here, so a theme size of 13.6 becomes 14.
    f.setPixelSize(qRound(px));
    return f;
}
}  // namespace

QLabel* buildBoldLabel(const QString& text, int pixelSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    f.setPixelSize(pixelSize);
    label->setFont(f);
    return label;
}

void hideKeyboard() { dropTypingFocus(); }

SearchFilterButton::SearchFilterButton(const QString& text, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), _onTap(std::move(onTap)) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The text field gives up the focus before the callback runs, so a panel opens without the
        // keyboard in its way.
        hideKeyboard();
        if (_onTap) _onTap();
    });
}

void SearchFilterButton::setState(const QString& text, bool open, bool highlighted) {
    setText(text);
    _open = open;
    _highlighted = highlighted;
    update();
}

QColor SearchFilterButton::foreground() const { return _open || _highlighted ? secondary() : defaultText(); }

// The width is just a starting wish, as the size policy lets the button grow; the height stays at
// 44.
QSize SearchFilterButton::sizeHint() const { return QSize(120, 44); }

void SearchFilterButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont font = sized(this->font(), kButtonTextSize);
    p.setFont(font);
    const QColor fg = foreground();
    const QFontMetrics fm(font);
    const int arrow = 8;
    const int gap = 4;
    const int textW = fm.horizontalAdvance(text());
    const int total = textW + gap + arrow;
    // Centres text and arrow as one block. With a width of 120 and a text of 40 the block is 52
    // wide, so the text starts at 34 and the arrow at 78.
    const int x = (width() - total) / 2;
    p.setPen(fg);
    p.drawText(QRect(x, 0, textW, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    // The arrow: a small filled triangle after the text.
    const qreal ax = x + textW + gap;
    const qreal cy = height() / 2.0;
    QPainterPath tri;
    // The tip lies 3 px to one side of the middle and the base 2 px to the other. At a height of
    // 44 an open button has its base at 24 and its tip at 19, pointing up.
    if (_open) {
        tri.moveTo(ax, cy + 2);
        tri.lineTo(ax + arrow, cy + 2);
        tri.lineTo(ax + arrow / 2.0, cy - 3);
    } else {
        tri.moveTo(ax, cy - 2);
        tri.lineTo(ax + arrow, cy - 2);
        tri.lineTo(ax + arrow / 2.0, cy + 3);
    }
    tri.closeSubpath();
    p.fillPath(tri, fg);
}

FilterDatePeriodButton::FilterDatePeriodButton(const QString& text, bool selected, std::function<void()> onTap,
                                               std::optional<QColor> textColor, QWidget* parent)
    : QAbstractButton(parent), _selected(selected), _textColor(std::move(textColor)) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // An empty callback is not connected at all, so a tap never calls an empty function.
    if (onTap) connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
}

void FilterDatePeriodButton::setSelected(bool selected) {
    // Panels set every chip again on each refresh; this spares the unchanged ones a repaint.
    if (_selected == selected) return;
    _selected = selected;
    update();
}

void FilterDatePeriodButton::setTextColor(std::optional<QColor> color) {
    _textColor = std::move(color);
    update();
}

QColor FilterDatePeriodButton::foreground() const {
    if (_selected) return secondary();
    return _textColor ? *_textColor : defaultText();
}

QSize FilterDatePeriodButton::sizeHint() const {
    // Measures with the same font that paintEvent() uses, or the text could outgrow the pill. The
    // extra 24 leaves 12 px on each side.
    const QFontMetrics fm(sized(font(), bodySize()));
    return QSize(fm.horizontalAdvance(text()) + 24, 32);
}

void FilterDatePeriodButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor bg = secondary();
    if (_selected)
        bg.setAlphaF(0.2);
    else
        bg = themeProvider().current().canvasColor;
    // The half pixel keeps the smoothed edge inside the widget. A height of 32 leaves 31, and the
    // radius of 15.5 makes the ends full half circles.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(sized(font(), bodySize()));
    p.setPen(foreground());
    p.drawText(rect(), Qt::AlignCenter, text());
}
