/*
 * Paints two input controls by hand: an on/off switch and a row of text segments. Neither changes
 * its own state on a click: it reports the wanted value through its callback, and the look changes
 * once the owner calls setValue() or setSelectedIndex(). In the segment row, segmentRect() serves
 * both painting and hit testing, and sizeHint() must add up the same item widths.
 */
#include "ui/widget/switches.h"

#include "ui/theme/ThemeManager.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
// An iOS switch is 51 x 31; the app draws it at 0.8.
constexpr qreal kScale = 0.8;
}  // namespace

VLSwitchWidget::VLSwitchWidget(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : QAbstractButton(parent), _value(value), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("vlSwitch"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("switch"));
    // While _value is false the callback receives true, and a second click before setValue()
    // reports true again.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (_onChanged) _onChanged(!_value);
    });
}

void VLSwitchWidget::setValue(bool value) {
    if (value == _value) return;
    _value = value;
    update();
}

// Rounds 40.8 x 24.8 to 41 x 25.
QSize VLSwitchWidget::sizeHint() const { return QSize(qRound(51 * kScale), qRound(31 * kScale)); }

void VLSwitchWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const qreal radius = r.height() / 2;
    QColor track = _value ? theme().scheme.secondary : QColor(120, 120, 128, theme().isDark() ? 92 : 40);
    // Halves the alpha instead of setting a fixed one, so a disabled switch still shows whether it
    // is on: the light theme's off track goes from 40 to about 20.
    if (!isEnabled()) track.setAlphaF(track.alphaF() * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(track);
    p.drawRoundedRect(r, radius, radius);
    // The knob keeps 2 px from the edges: at 41 x 25 it is 21 wide and sits at x = 2 when off and
    // x = 18 when on.
    const qreal d = r.height() - 4;
    const qreal x = _value ? r.width() - d - 2 : 2;
    // The shadow is drawn first and 0.6 px lower, so only a thin rim shows below the white knob.
    p.setBrush(QColor(0, 0, 0, 30));
    p.drawEllipse(QRectF(x, 2.6, d, d));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, 2, d, d));
}

ExcludeSemanticsSwitch::ExcludeSemanticsSwitch(bool value, std::function<void(bool)> onChanged, QWidget* parent)
    : VLSwitchWidget(value, std::move(onChanged), parent) {
    // Clears the name that the base constructor has just set, so it has to run after it.
    setAccessibleName(QString());
}

SwitchButton::SwitchButton(const QStringList& items, int selectedIndex, std::function<void(int)> onChanged,
                           QWidget* parent)
    : QWidget(parent), _items(items), _selected(selectedIndex), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("switchButton"));
    if (!_items.isEmpty()) setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SwitchButton::setSelectedIndex(int index) {
    // The index isn't checked: a value outside the list, such as -1, simply leaves no segment
    // highlighted.
    _selected = index;
    update();
}

// Adds up the widths of the items before i. Texts 30 and 40 wide give segments at x = 2 (54 wide)
// and x = 56 (64 wide), and a hint of 122 in total. An index outside the list gives an empty
// rectangle.
QRect SwitchButton::segmentRect(int i) const {
    const QFontMetrics fm(font());
    int x = 2;
    for (int k = 0; k < _items.size(); ++k) {
        const int w = fm.horizontalAdvance(_items[k]) + 24;
        if (k == i) return QRect(x, 2, w, height() - 4);
        x += w;
    }
    return {};
}

QSize SwitchButton::sizeHint() const {
    if (_items.isEmpty()) return QSize(0, 0);
    const QFontMetrics fm(font());
    int w = 4;
    for (const auto& item : _items) w += fm.horizontalAdvance(item) + 24;
    return QSize(w, fm.height() + 12);
}

void SwitchButton::paintEvent(QPaintEvent*) {
    if (_items.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData& t = theme();
    p.setPen(Qt::NoPen);
    p.setBrush(t.pageBackground);
    // Qt limits the radius to half the side, so at ordinary font sizes 32 gives fully round ends.
    p.drawRoundedRect(QRectF(rect()), 32, 32);
    QFont f = font();
    if (t.bodySmall.size) f.setPixelSize(int(*t.bodySmall.size));
    p.setFont(f);
    for (int i = 0; i < _items.size(); ++i) {
        const QRect r = segmentRect(i);
        if (i == _selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.cardColor);
            p.drawRoundedRect(QRectF(r), 32, 32);
        }
        // The pen is set again for each item, because the highlight leaves it at NoPen and the
        // text would not be drawn.
        p.setPen(i == _selected ? t.bodyLarge.color.value_or(Qt::black) : t.titleSmall.color.value_or(Qt::gray));
        p.drawText(r, Qt::AlignCenter, _items[i]);
    }
}

// A release on the 2 px border hits no segment and does nothing. Releasing on the segment already
// selected still calls the callback.
void SwitchButton::mouseReleaseEvent(QMouseEvent* e) {
    for (int i = 0; i < _items.size(); ++i) {
        if (segmentRect(i).contains(e->position().toPoint())) {
            if (_onChanged) _onChanged(i);
            return;
        }
    }
}
