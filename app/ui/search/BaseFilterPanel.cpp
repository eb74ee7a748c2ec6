/*
 * A panel laid across the top of its parent that shows or hides its content, either at once or
 * with position and opacity animated together. setShown records the wanted state, has placeAtTop
 * size the panel, then starts the animation. That recorded state also decides, when an animation
 * finishes, whether the panel is hidden.
 */
#include "ui/search/BaseFilterPanel.h"

#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>

namespace {
constexpr int kShadow = 6;
constexpr qreal kRadius = 8;
}  // namespace

BaseFilterPanel::BaseFilterPanel(bool animated, QWidget* parent) : QWidget(parent), _animated(animated) {
    setAttribute(Qt::WA_TranslucentBackground);
    _layout = new QVBoxLayout(this);
    // The bottom margin keeps the content off the strip where paintEvent draws the shadow.
    _layout->setContentsMargins(0, 0, 0, kShadow);
    _layout->setSpacing(0);
    if (_animated) {
        _opacity = new QGraphicsOpacityEffect(this);
        _opacity->setOpacity(0);
        setGraphicsEffect(_opacity);
    }
    connect(&themeProvider(), &ThemeManager::changed, this, qOverload<>(&QWidget::update));
    hide();
}

void BaseFilterPanel::setContent(QWidget* content) { _layout->addWidget(content); }

void BaseFilterPanel::placeAtTop() {
    if (!parentWidget()) return;
    const int w = parentWidget()->width();
    // A content height of 500 in a parent 400 high gives a panel of 400.
    const int h = qMin(sizeHint().height(), parentWidget()->height());
    resize(w, h);
    if (!_running) move(0, _shown || !_animated ? 0 : -h);
}

void BaseFilterPanel::setShown(bool shown) {
    // Visibility is compared too: a panel still fading out is visible, so a second hide request is
    // not skipped.
    if (_shown == shown && (isVisible() == shown)) return;
    _shown = shown;
    if (_running) _running->stop();
    placeAtTop();
    if (!_animated) {
        move(0, 0);
        setVisible(shown);
        if (shown) raise();
        return;
    }
    show();
    raise();
    auto* group = new QParallelAnimationGroup(this);
    auto* slide = new QPropertyAnimation(this, "pos", group);
    slide->setStartValue(pos());
    slide->setEndValue(QPoint(0, shown ? 0 : -height()));
    slide->setDuration(kAnimationMs);
    slide->setEasingCurve(QEasingCurve::InOutCubic);
    auto* fade = new QPropertyAnimation(_opacity, "opacity", group);
    // Starting from the current opacity lets a reversal halfway continue without a jump.
    fade->setStartValue(_opacity->opacity());
    fade->setEndValue(shown ? 1.0 : 0.0);
    fade->setDuration(kAnimationMs);
    group->addAnimation(slide);
    group->addAnimation(fade);
    connect(group, &QAbstractAnimation::finished, this, [this] {
        // Reads the state at the end, not at the start, so only a panel still meant to be hidden
        // is hidden.
        if (!_shown) hide();
    });
    _running = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void BaseFilterPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -kShadow);
    const CornerRadii radii{0, 0, kRadius, kRadius};
    // A soft shadow: a few widening translucent outlines under the card.
    for (int i = kShadow; i > 0; --i) {
        // At i = 6 the outline is 3 wider on each side and 6 lower, reaching the widget's bottom
        // edge; the overlapping layers darken towards the card.
        p.fillPath(roundedPath(card.adjusted(-i / 2.0, 0, i / 2.0, i), radii), QColor(0, 0, 0, 6));
    }
    p.fillPath(roundedPath(card, radii), themeProvider().current().cardColor);
}
