/*
 * Draws a ring around the control that holds the keyboard focus. One filter on the application
 * sees events before their receivers do: a Tab or arrow press sets a flag, and the focus-in event
 * that follows puts the frame into the focused control as its child. A mouse or touch press clears
 * the flag and hides the frame. The drawing itself is static, so a list delegate can use it
 * without a frame widget.
 */
#include "ui/theme/FocusFrame.h"

#include "ui/theme/ThemeManager.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

constexpr qreal kFrameWidth = 2;
constexpr qreal kFrameRadius = 8;

bool movesFocus(const QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: return true;
    default: return false;
    }
}

// The policy is tested by bit: strong focus includes tab focus and passes, click-only focus fails.
// The casts also exclude subclasses, such as date fields under the spin box base.
bool takesAFrame(const QWidget* w) {
    if (!w || w->isWindow() || !(w->focusPolicy() & Qt::TabFocus)) return false;
    if (w->property(FocusFrame::kNoFrameProperty).toBool()) return false;
    return !qobject_cast<const QLineEdit*>(w) && !qobject_cast<const QAbstractSpinBox*>(w) &&
           !qobject_cast<const QTextEdit*>(w) && !qobject_cast<const QPlainTextEdit*>(w);
}

}  // namespace

// Follows the focus through the whole application and moves the one frame
// to the control that has it while the keyboard is in use.
class FocusFrameWatch : public QObject {
public:
    explicit FocusFrameWatch(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        connect(&ThemeManager::instance(), &ThemeManager::changed, this, [this] {
            if (_frame) _frame->update();
        });
    }

    // The target stays set after hiding, so the frame's visibility decides the answer.
    QWidget* framed() const { return _frame && _frame->isVisible() ? _target.data() : nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            // Only notes the key; an arrow press that moves no focus shows nothing by itself.
            if (movesFocus(static_cast<QKeyEvent*>(event))) _keyboard = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            _keyboard = false;
            _hide();
            break;
        case QEvent::FocusIn:
            if (watched->isWidgetType()) _focused(static_cast<QWidget*>(watched), static_cast<QFocusEvent*>(event));
            break;
        case QEvent::FocusOut:
            if (watched == _target) _hide();
            break;
        case QEvent::Resize:
            // A child widget does not follow its parent's size by itself.
            if (watched == _target && _frame) _frame->setGeometry(_target->rect());
            break;
        default: break;
        }
        return false;
    }

private:
    void _focused(QWidget* w, const QFocusEvent* e) {
        const Qt::FocusReason reason = e->reason();
        if (!_keyboard || reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason || !takesAFrame(w)) {
            _hide();
            return;
        }
        // The frame lives inside its target, so a new target gets a new frame, while refocusing
        // the same control reuses the old one.
        if (!_frame || _frame->parentWidget() != w) {
            delete _frame;
            _frame = new FocusFrame(w);
        }
        _target = w;
        _frame->setGeometry(w->rect());
        _frame->raise();
        _frame->show();
    }

    void _hide() {
        if (_frame) _frame->hide();
    }

    // Both can die with the focused control, the frame being its child; the guarded pointers then
    // turn null.
    QPointer<FocusFrame> _frame;
    QPointer<QWidget> _target;
    bool _keyboard = false;
};

namespace {
// Made on first use and owned by the application; the guarded pointer lets a later application get
// a fresh watch. Null while no application exists.
FocusFrameWatch* focusFrameWatch() {
    static QPointer<FocusFrameWatch> instance;
    if (!instance && qApp) instance = new FocusFrameWatch(qApp);
    return instance;
}
}  // namespace

void FocusFrame::install() { focusFrameWatch(); }

QWidget* FocusFrame::framed() {
    FocusFrameWatch* w = focusFrameWatch();
    return w ? w->framed() : nullptr;
}

FocusFrame::FocusFrame(QWidget* target) : QWidget(target) {
    setObjectName(QStringLiteral("keyboardFocusFrame"));
    // Clicks must reach the control beneath, and the area inside the ring must keep showing it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void FocusFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paint(p, QRectF(rect()));
}

void FocusFrame::paint(QPainter& p, const QRectF& rect) {
    const ThemeData& t = theme();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // The pen straddles the path: half a pen in, so the frame stays inside.
    const qreal half = kFrameWidth / 2;
    const QRectF outer = rect.adjusted(half, half, -half, -half);
    // A control 12 high leaves a path 10 high, so the radius drops from 8 to 5.
    const qreal radius = qMin(kFrameRadius, outer.height() / 2);
    p.setPen(QPen(t.scheme.secondary, kFrameWidth));
    p.drawRoundedRect(outer, radius, radius);
    // Inside the accent ring, a ring in the card colour: on a control filled
    // with the accent itself (a blue button, a switch that is on) the accent
    // ring alone would not be seen, the two together are on any fill.
    const QRectF inner = outer.adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth);
    // A rectangle 6 or less in width or height has no room for the second ring.
    if (inner.width() > 0 && inner.height() > 0) {
        const qreal innerRadius = qMax<qreal>(0, radius - kFrameWidth);
        p.setPen(QPen(t.cardColor, kFrameWidth));
        p.drawRoundedRect(inner, innerRadius, innerRadius);
    }
    p.restore();
}
