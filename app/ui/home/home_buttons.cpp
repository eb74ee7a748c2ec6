/*
 * Builds the home screen's buttons and cards and the small helpers that keep them placed, replaced
 * and up to date. FloatingSlot and WindowResizeWatch react to another widget's events through an
 * event filter, while NotifierWatch ties a listener to its own lifetime. Widgets that are replaced
 * go through discardLater, so a button can be swapped from within its own click.
 */
#include "ui/home/home_buttons.h"

#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "utils/VNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPainter>

QToolButton* homeBarButton(QWidget* parent, HomeIcon icon, const QString& tooltip, std::function<void()> onClick,
                           const QString& objectName) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    // A tab stop, as a tool button is: the keyboard reaches every action.
    button->setFixedSize(40, 40);
    button->setIconSize(QSize(24, 24));
    button->setIcon(homeIcon(icon, themeProvider().current().appBarIcons));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    // An empty callback is not connected, since calling it would throw. With the button as
    // context, the connection ends when the button is deleted.
    if (onClick) QObject::connect(button, &QToolButton::clicked, button, std::move(onClick));
    return button;
}

HomeFab::HomeFab(HomeIcon icon, const QString& tooltip, QWidget* parent, int diameter)
    : QToolButton(parent), _iconKind(icon) {
    setFixedSize(diameter, diameter);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
}

void HomeFab::paintEvent(QPaintEvent*) {
    const auto& t = themeProvider().current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // The shadow goes first and reaches two pixels lower than the disc painted over it, so only
    // its lower rim shows.
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(rect()).adjusted(1, 3, -1, 0));
    QColor fill = t.scheme.secondary;
    if (isDown()) fill = fill.darker(115);
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -2));
    // The icon takes half the button's width: at 56 it is 28 wide, with its left edge at 14 and
    // its top at 13.
    const int s = width() / 2;
    homeIcon(_iconKind, t.scheme.onSecondary, s).paint(&p, QRect((width() - s) / 2, (height() - s) / 2 - 1, s, s));
}

FloatingSlot::FloatingSlot(QWidget* host, Qt::Alignment alignment) : QWidget(host), _alignment(alignment) {
    setObjectName(QStringLiteral("floatingSlot"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The slot has to follow the host's size itself, as no layout of the host places it. The host
    // must not be null.
    host->installEventFilter(this);
    _place();
}

void FloatingSlot::setAlignment(Qt::Alignment alignment) {
    _alignment = alignment;
    _place();
}

void FloatingSlot::setHorizontal(bool horizontal) {
    static_cast<QBoxLayout*>(layout())->setDirection(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    _place();
}

void FloatingSlot::setButtons(const QList<QWidget*>& buttons) {
    auto* column = static_cast<QBoxLayout*>(layout());
    // Empties the layout before refilling it. Buttons that are also in the new list are kept and
    // added again; deleting a layout item leaves its widget alive.
    while (auto* item = column->takeAt(0)) {
        if (auto* w = item->widget(); w && !buttons.contains(w)) discardLater(w);
        delete item;
    }
    for (QWidget* b : buttons) {
        column->addWidget(b, 0, Qt::AlignCenter);
        // Shown now, not at the layout's later turn: the room kept for the
        // buttons is measured at once.
        b->show();
    }
    setVisible(!buttons.isEmpty());
    _place();
}

int FloatingSlot::buttonCount() const { return layout()->count(); }

bool FloatingSlot::eventFilter(QObject* watched, QEvent* e) {
    if (watched == parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) _place();
    return QWidget::eventFilter(watched, e);
}

void FloatingSlot::_place() {
    QWidget* host = parentWidget();
    if (!host) return;
    // Brings the layout up to date first, so that the size hint counts the present buttons. In a
    // host of 400 x 800, a slot of 56 x 124 stands at x = 328 and y = 660, or at x = 172 when
    // centred.
    layout()->activate();
    const QSize s = sizeHint();
    const int x = (_alignment & Qt::AlignHCenter) ? (host->width() - s.width()) / 2 : host->width() - s.width() - 16;
    setGeometry(x, host->height() - s.height() - 16, s.width(), s.height());
    raise();
}

TapArea* buildTapCard(QWidget* parent, const QColor& color, QHBoxLayout** row) {
    auto* tap = new TapArea(parent);
    auto* card = new DecoratedBox(buildCardBg({.bgColor = color}), tap);
    auto* tapLayout = new QHBoxLayout(tap);
    tapLayout->setContentsMargins(0, 0, 0, 0);
    tapLayout->addWidget(card);
    *row = new QHBoxLayout(card);
    return tap;
}

void discardLater(QWidget* widget) {
    if (!widget) return;
    // Hidden before it loses its parent, because a widget without a parent is a window of its own.
    widget->hide();
    widget->setParent(nullptr);
    widget->deleteLater();
}

void replaceHomeBar(QVBoxLayout* layout, QPointer<QWidget>& current, VLAppBar* bar) {
    // The pointer is null before the first bar and also once a bar was deleted elsewhere. The new
    // bar must be a different widget from the current one.
    if (current) {
        discardLater(current);
    }
    layout->insertWidget(0, bar);
    current = bar;
}

// The listener is kept because removal needs the same object that was added. Without keepAlive,
// the notifier must outlive this watch.
NotifierWatch::NotifierWatch(ChangeNotifier& notifier, std::function<void()> onChange, std::shared_ptr<void> keepAlive)
    : _keepAlive(std::move(keepAlive)), _notifier(&notifier), _listener(ChangeNotifier::makeListener(std::move(onChange))) {
    _notifier->addListener(_listener);
}

NotifierWatch::~NotifierWatch() { _notifier->removeListener(_listener); }

WindowResizeWatch::WindowResizeWatch(QWidget* owner, std::function<void()> onResize)
    : QObject(owner), _owner(owner), _onResize(std::move(onResize)) {}

void WindowResizeWatch::attach() {
    QWidget* w = _owner->window();
    if (w == _window) return;
    if (_window) _window->removeEventFilter(this);
    // An owner that is itself the window is not watched. Calling attach() again within the same
    // window changes nothing.
    _window = w == _owner ? nullptr : w;
    if (_window) _window->installEventFilter(this);
}

bool WindowResizeWatch::eventFilter(QObject* watched, QEvent* e) {
    // The callback runs before the window handles the resize itself, and the event is then passed
    // on.
    if (watched == _window && e->type() == QEvent::Resize) _onResize();
    return QObject::eventFilter(watched, e);
}
