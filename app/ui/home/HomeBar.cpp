/*
 * Builds the home's top bar, its refresh button and the floating buttons over a page. The bar lays
 * out its children by hand: each setter swaps a part and then calls _place(), which also runs on
 * every resize, so positions always follow from the current parts and width. FloatingSlot keeps
 * itself at the bottom of its host by filtering the host's events. Colours come from the current
 * theme at paint time, apart from icons, which are made with their colour when set.
 */
#include "ui/home/HomeBar.h"

#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int kSide = 4;
constexpr int kTitleGap = 16;
}  // namespace

HomeBar::HomeBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("homeBar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&themeProvider(), &ThemeManager::changed, this, qOverload<>(&QWidget::update));
}

void HomeBar::setLeading(QWidget* leading) {
    // The old widget goes through deleteLater, so a button may replace the bar's parts from its
    // own click handler. Passing the same widget again keeps it.
    if (_leading && _leading != leading) _leading->deleteLater();
    _leading = leading;
    if (leading) {
        leading->setParent(this);
        // setParent hides a widget, so it has to be shown again explicitly.
        leading->show();
    }
    _place();
}

void HomeBar::setTitle(QWidget* title, bool centred) {
    if (_title && _title != title) _title->deleteLater();
    _title = title;
    _centred = centred;
    if (title) {
        title->setParent(this);
        title->show();
    }
    _place();
}

void HomeBar::setActions(const QList<QWidget*>& actions) {
    // Widgets that are also in the new list survive; only the dropped ones are deleted. The
    // entries are QPointers, so one destroyed elsewhere reads as null here.
    for (auto& a : _actions) {
        if (a && !actions.contains(a.data())) a->deleteLater();
    }
    _actions.clear();
    for (QWidget* a : actions) {
        a->setParent(this);
        a->show();
        _actions.append(a);
    }
    _place();
}

QToolButton* HomeBar::iconButton(QWidget* parent, HomeIcon icon, const QString& tooltip, std::function<void()> onClick,
                                 const QString& objectName) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    button->setIconSize(QSize(24, 24));
    button->setIcon(homeIcon(icon, themeProvider().current().appBarIcons));
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setCursor(Qt::PointingHandCursor);
    // The button is the connection's context, so the handler goes with it. An empty function is
    // not connected, because calling one throws.
    if (onClick) QObject::connect(button, &QToolButton::clicked, button, std::move(onClick));
    return button;
}

void HomeBar::paintEvent(QPaintEvent*) {
    const auto& t = themeProvider().current();
    QPainter p(this);
    p.fillRect(rect(), t.appBarBackground);
    p.setPen(QPen(t.dividerColor, t.dividerThickness));
    p.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
}

void HomeBar::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _place();
}

// Places leading part, actions and title in that order, since the title gets only what the others
// leave. Size hints are cut to the bar's size, and each part is centred vertically: a hint 40 high
// in the 56 bar starts at y 8.
void HomeBar::_place() {
    const int h = height();
    int left = kSide;
    if (_leading) {
        const QSize s = _leading->sizeHint().boundedTo(QSize(width(), h));
        _leading->setGeometry(left, (h - s.height()) / 2, s.width(), s.height());
        left += s.width();
    } else {
        left = kTitleGap;
    }
    int right = width() - kSide;
    // Runs backwards from the right edge, so the last action in the list ends up outermost.
    for (int i = int(_actions.size()) - 1; i >= 0; --i) {
        QWidget* a = _actions[i];
        if (!a) continue;
        const QSize s = a->sizeHint().boundedTo(QSize(width(), h));
        right -= s.width();
        a->setGeometry(right, (h - s.height()) / 2, s.width(), s.height());
    }
    if (!_title) return;
    // With a bar 400 wide, a leading part 40 wide and two 40 wide actions, left is 44 and right
    // 316, so the title may take 316 - 44 - 16 = 256. The qMax keeps a crowded bar from giving a
    // negative width.
    const int room = qMax(0, right - left - (_leading ? kTitleGap : 0));
    const QSize s = _title->sizeHint();
    const int w = qMin(s.width(), room);
    const int th = qMin(s.height(), h);
    int x = _leading ? left + kTitleGap / 2 : left;
    if (_centred) {
        // Centred on the bar when it fits there, else as close as the sides allow.
        x = qBound(left, (width() - w) / 2, qMax(left, right - w));
    }
    _title->setGeometry(x, (h - th) / 2, w, th);
}

void HomeBar::mousePressEvent(QMouseEvent* e) {
    _pressed = e->button() == Qt::LeftButton;
    // Accepting keeps the press from passing on to the parent and makes the bar receive the
    // matching release.
    e->accept();
}

void HomeBar::mouseReleaseEvent(QMouseEvent* e) {
    // A tap needs press and release of the left button, with the release inside the bar; dragging
    // off before letting go cancels it.
    if (_pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) _onTap();
    _pressed = false;
    e->accept();
}

HomeRefreshButton::HomeRefreshButton(QWidget* parent) : QToolButton(parent) {
    setObjectName(QStringLiteral("homeRefreshButton"));
    setAutoRaise(true);
    setFixedSize(40, 40);
    setIconSize(QSize(24, 24));
    setIcon(homeIcon(HomeIcon::Refresh, themeProvider().current().appBarIcons));
    setCursor(Qt::PointingHandCursor);
    _spinner = new ActivityIndicator(this, 20);
    // Centres the 20 wide spinner in the 40 wide button: (40 - 20) / 2 = 10.
    _spinner->move(10, 10);
    _spinner->hide();
    connect(this, &QToolButton::clicked, this, [this] {
        if (_busy) return;
        // Busy is set before the signal goes out, so a handler that finishes at once and calls
        // setBusy(false) leaves the button idle.
        setBusy(true);
        emit refreshRequested();
    });
}

void HomeRefreshButton::setBusy(bool busy) {
    _busy = busy;
    _spinner->setVisible(busy);
    setIcon(busy ? QIcon() : homeIcon(HomeIcon::Refresh, themeProvider().current().appBarIcons));
}

HomeFab::HomeFab(HomeIcon icon, const QString& tooltip, QWidget* parent, int diameter)
    : QToolButton(parent), _iconKind(icon) {
    setFixedSize(diameter, diameter);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    setCursor(Qt::PointingHandCursor);
}

// Paints the whole button without the base class, so no style frame appears. At 56 the shadow and
// the disc are both 54 x 53, the shadow 2 lower, and the icon is 28 wide, 1 above the middle to
// sit centred on the disc.
void HomeFab::paintEvent(QPaintEvent*) {
    const auto& t = themeProvider().current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QRectF(rect()).adjusted(1, 3, -1, 0));
    QColor fill = t.scheme.secondary;
    if (isDown()) fill = fill.darker(115);
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -2));
    const int s = width() / 2;
    homeIcon(_iconKind, t.scheme.onSecondary, s).paint(&p, QRect((width() - s) / 2, (height() - s) / 2 - 1, s, s));
}

// The host must not be null: its events are filtered from here on, and it is the parent that
// _place() measures.
FloatingSlot::FloatingSlot(QWidget* host, Qt::Alignment alignment) : QWidget(host), _alignment(alignment) {
    setObjectName(QStringLiteral("floatingSlot"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    host->installEventFilter(this);
    _place();
}

void FloatingSlot::setAlignment(Qt::Alignment alignment) {
    _alignment = alignment;
    _place();
}

void FloatingSlot::setButtons(const QList<QWidget*>& buttons) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // takeAt hands over the layout item but not its widget, so the item is deleted here while
    // buttons that stay in use are kept for the new column.
    while (auto* item = column->takeAt(0)) {
        if (auto* w = item->widget(); w && !buttons.contains(w)) w->deleteLater();
        delete item;
    }
    for (QWidget* b : buttons) column->addWidget(b, 0, Qt::AlignHCenter);
    setVisible(!buttons.isEmpty());
    _place();
}

int FloatingSlot::buttonCount() const { return layout()->count(); }

bool FloatingSlot::eventFilter(QObject* watched, QEvent* e) {
    if (watched == parentWidget() && (e->type() == QEvent::Resize || e->type() == QEvent::LayoutRequest)) _place();
    // The base filter lets the event through, so the host still handles its own resize.
    return QWidget::eventFilter(watched, e);
}

void FloatingSlot::_place() {
    QWidget* host = parentWidget();
    if (!host) return;
    // Brings the column up to date first, otherwise the size hint could still be that of the
    // previous buttons.
    layout()->activate();
    const QSize s = sizeHint();
    // Only the horizontal centre flag is looked at; any other alignment means the right end. One
    // 56 button in a 400 x 600 host goes to x 172 when centred, else 328, and to y 528.
    const int x = (_alignment & Qt::AlignHCenter) ? (host->width() - s.width()) / 2 : host->width() - s.width() - 16;
    setGeometry(x, host->height() - s.height() - 16, s.width(), s.height());
    raise();
}
