/*
 * Connects scroll areas to controllers that may take over the wheel, and sets how their scrollbars
 * look and when they appear. The stepping controller filters events on the area's viewport, where
 * wheel events arrive, and moves the scrollbar itself. The plain controller just remembers its
 * area. The look and the scrollbar policies are applied directly to an area and need no
 * controller.
 */
#include "ui/widget/CompatScrollController.h"

#include <QAbstractScrollArea>
#include "ui/theme/ThemeManager.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

void ScrollController::attach(QAbstractScrollArea* area) { _area = area; }

void CompatScrollController::attach(QAbstractScrollArea* area) {
    // The filter comes off the old viewport before the base class replaces _area, because the old
    // area is reachable only through that pointer. _area is a QPointer, so an area already
    // destroyed reads as null and is skipped.
    if (_area && _area->viewport()) _area->viewport()->removeEventFilter(this);
    ScrollController::attach(area);
    if (area && area->viewport()) area->viewport()->installEventFilter(this);
}

bool CompatScrollController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Wheel || !_area || watched != _area->viewport()) return false;
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    // A wheel event with any vertical part counts as vertical; the horizontal bar moves only when
    // the vertical delta is zero.
    const bool horizontal = delta.y() == 0 && delta.x() != 0;
    QScrollBar* bar = horizontal ? _area->horizontalScrollBar() : _area->verticalScrollBar();
    const int d = horizontal ? delta.x() : delta.y();
    if (!bar || d == 0) return false;
    // Wheel up (positive) scrolls toward the start of the content.
    const int target = bar->value() + (d < 0 ? kStep : -kStep);
    // The size of the delta is ignored, just its sign counts. At value 100 with minimum 0, a
    // wheel-up aims at -60 and stops at 0. Returning true afterwards keeps the area from scrolling
    // again for the same event.
    bar->setValue(qBound(bar->minimum(), target, bar->maximum()));
    return true;
}

// The caller owns the result and must expect null, which attachScrollController() accepts.
std::unique_ptr<ScrollController> CompatScrollController::adaptive(bool onlyWindows, AppPlatform platform) {
    if (platform == AppPlatform::Windows) return std::make_unique<CompatScrollController>();
    if (onlyWindows) return nullptr;
    return std::make_unique<ScrollController>();
}

void applyKitScrollLook(QAbstractScrollArea* area) {
    if (!area) return;
    area->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    if (auto* scroll = qobject_cast<QScrollArea*>(area)) {
        // QScrollArea::setWidget() turns this fill on, so clearing it earlier would have no
        // effect.
        if (scroll->widget()) scroll->widget()->setAutoFillBackground(false);
    }
    QColor handle = ThemeManager::instance().current().hintColor;
    handle.setAlphaF(0.5);
    // The colour is written into the style sheets as text, so a later theme change reaches the
    // handles only through another call.
    const QString h = cssColor(handle);
    area->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0px; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }")
            .arg(h));
    area->horizontalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:horizontal { background: transparent; height: 6px; margin: 0px; }"
                       "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 24px; }"
                       "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; }"
                       "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: transparent; }")
            .arg(h));
}

void attachScrollController(ScrollController* controller, QAbstractScrollArea* area) {
    if (controller && area) controller->attach(area);
}

namespace ScrollBehaviorAdaptive {

bool showsScrollbar(AppPlatform platform) {
    return platform == AppPlatform::Linux || platform == AppPlatform::MacOS || platform == AppPlatform::Windows;
}

void apply(QAbstractScrollArea* area, Qt::Orientation orientation, AppPlatform platform) {
    if (!area) return;
    const auto policy = showsScrollbar(platform) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (orientation == Qt::Horizontal) {
        area->setHorizontalScrollBarPolicy(policy);
        // The cross axis gets no scrollbar on any platform, so content wider than a vertical list
        // shows no bar for it.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        area->setVerticalScrollBarPolicy(policy);
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
}

}  // namespace ScrollBehaviorAdaptive
