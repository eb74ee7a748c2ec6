/*
 * Refresh buttons that show either an icon or a spinner. A click goes through callbackOnClick,
 * where the gate passes it to _onPressed or a toast says it came too soon. The click itself does
 * not start the spinner: updateRefreshState has to be called when refreshing begins and again when
 * it ends. The base class paints the icon through buildContent, and the two subclasses supply its
 * colour.
 */
#include "ui/widget/VLRefreshButton.h"

#include "core/Clock.h"
#include "generated/l10n.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/CircularProgress.h"
#include "ui/widget/KitIcon.h"
#include "utils/functions.h"

#include <QPainter>

bool RefreshClickGate::accept(qint64 now) {
    // A refused click leaves lastClickTime alone, so the wait runs from the last accepted click
    // and impatient clicking does not prolong it. If the interval were 1000, after an accepted
    // click at 5000 one at 5600 would be refused and one at 6000 accepted.
    if (now - lastClickTime < minClickInterval) return false;
    lastClickTime = now;
    return true;
}

VLRefreshButtonBase::VLRefreshButtonBase(std::function<void()> onPressed, QWidget* parent)
    : QAbstractButton(parent), _diameter(40), _onPressed(std::move(onPressed)) {
    setObjectName(QStringLiteral("refreshButton"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(S::of().common_refresh());
    setAccessibleName(S::of().common_refresh());
    _spinner = new CircularProgress(20, 2, std::nullopt, this);
    _spinner->setObjectName(QStringLiteral("refreshSpinner"));
    _spinner->hide();
    connect(this, &QAbstractButton::clicked, this, &VLRefreshButtonBase::callbackOnClick);
    // Colours are read from the theme while painting, so a repaint is enough to follow a theme
    // change.
    connect(&ThemeManager::instance(), &ThemeManager::changed, this, qOverload<>(&QWidget::update));
}

QSize VLRefreshButtonBase::sizeHint() const { return QSize(_diameter, _diameter); }

void VLRefreshButtonBase::updateRefreshState(bool refreshing) {
    // Repeated calls with the same state end here, so _stateRedraws counts real changes only.
    if (refreshing == _refreshing) return;
    _refreshing = refreshing;
    _spinner->setVisible(refreshing);
    ++_stateRedraws;
    update();
}

void VLRefreshButtonBase::callbackOnClick() {
    if (!_gate.accept(Clock::nowMs())) {
        functions::toast(S::of().common_refresh_too_quick());
        return;
    }
    if (_onPressed) _onPressed();
}

void VLRefreshButtonBase::resizeEvent(QResizeEvent* e) {
    QAbstractButton::resizeEvent(e);
    // The spinner is a child outside any layout, so it has to be centred again by hand whenever
    // the size changes.
    _spinner->move((width() - _spinner->width()) / 2, (height() - _spinner->height()) / 2);
}

void VLRefreshButtonBase::buildContent(QPainter& p, const QColor& color) {
    // Exactly one of the two layers shows; the spinner is a child widget.
    if (_refreshing) return;
    // In a button 40 wide the icon starts at (40 - 24) / 2 = 8.
    const QRectF icon(QPointF((width() - 24) / 2.0, (height() - 24) / 2.0), QSizeF(24, 24));
    paintKitIcon(p, KitIconKind::Refresh, icon, color);
}

void VLRefreshButtonBase::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown() || underMouse()) {
        QColor hover = palette().color(QPalette::WindowText);
        hover.setAlphaF(isDown() ? 0.12 : 0.06);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawEllipse(QRectF(rect()).adjusted(2, 2, -2, -2));
    }
    buildContent(p, iconColor());
}

VLRefreshAppBarButton::VLRefreshAppBarButton(std::function<void()> onPressed, QWidget* parent)
    : VLRefreshButtonBase(std::move(onPressed), parent) {
    setFixedSize(40, 40);
}

QColor VLRefreshAppBarButton::iconColor() const { return ThemeManager::instance().current().scheme.onPrimary; }

VLRefreshFloatingActionButton::VLRefreshFloatingActionButton(std::function<void()> onPressed, QWidget* parent)
    : VLRefreshButtonBase(std::move(onPressed), parent) {
    // Replaces the object name the base constructor has just set.
    setObjectName(QStringLiteral("refreshFab"));
    setFixedSize(40, 40);
}

QColor VLRefreshFloatingActionButton::iconColor() const {
    return ThemeManager::instance().current().scheme.onSecondary;
}

void VLRefreshFloatingActionButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData& t = ThemeManager::instance().current();
    QColor fill = t.scheme.secondary;
    if (isDown()) fill = fill.darker(110);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The shadow is drawn first and sits 2 px lower than the fill: in a 40 px button it spans y 2
    // to 40 and the fill 0 to 38, leaving a thin edge visible below.
    p.drawEllipse(QRectF(rect()).adjusted(1, 2, -1, 0));
    p.setBrush(fill);
    p.drawEllipse(QRectF(rect()).adjusted(1, 0, -1, -2));
    buildContent(p, iconColor());
}
