/*
 * Turns a window's size and device kind into pixel limits for dialogs and sheets and a ratio for
 * charts. WindowTraits::of takes a snapshot, and the other functions compute from it alone, so
 * limits for a resized window need fresh traits.
 */
#include "ui/base/KitLayout.h"

#include "responsive/Responsive.h"
#include "utils/DeviceUtils.h"

#include <QWidget>

WindowTraits WindowTraits::of(const QWidget* context) {
    WindowTraits t;
    t.size = Responsive::windowSize(context).toSize();
    t.isPC = DeviceUtils::isPCDevice();
    t.smallPhone = Responsive::isSmallPhone(context);
    return t;
}

QMargins dialogInsetPadding(const WindowTraits& w) {
    return w.smallPhone ? QMargins(24, 24, 24, 24) : QMargins(40, 24, 40, 24);
}

BoxLimits dialogContentLimits(const WindowTraits& w, const QMargins& inset, const QMargins& contentPadding) {
    const int width = w.size.width();
    const int height = w.size.height();
    BoxLimits b;
    if (w.isPC) {
        b.maxWidth = int(width * 0.4);
        b.maxHeight = int(height * 0.7);
    } else if (w.isMobile()) {
        b.maxWidth = w.isLandscape() ? int(width * 0.6) : width - inset.left() - inset.right();
        b.minWidth = b.maxWidth;
    } else {
        b.maxWidth = int(width * (w.isLandscape() ? 0.3 : 0.4));
        b.minWidth = b.maxWidth;
    }
    // Caps the shares chosen above: a mobile portrait window 360 wide with insets of 24 and
    // content paddings of 20 a side gets 360 - 48 - 40 = 272, not 312.
    const int roomW = width - inset.left() - inset.right() - contentPadding.left() - contentPadding.right();
    const int roomH = height - inset.top() - inset.bottom() - contentPadding.top() - contentPadding.bottom();
    b.maxWidth = qMax(0, qMin(b.maxWidth, roomW));
    // Follows a lowered maximum, so the minimum never exceeds it.
    b.minWidth = qMin(b.minWidth, b.maxWidth);
    b.maxHeight = qMax(0, qMin(b.maxHeight, roomH));
    return b;
}

BoxLimits sheetLimits(const WindowTraits& w, bool isFullHeight) {
    const int width = w.size.width();
    const int height = w.size.height();
    BoxLimits b;
    b.maxWidth = width;
    if (w.isDesktop()) {
        b.maxWidth = width / 2;
        b.maxHeight = height / 2;
    } else if (isFullHeight) {
        b.minHeight = int(height * 0.4);
        b.maxHeight = int(height * 0.8);
    } else {
        // Multiplied first, as 9 / 16 alone is 0 in integers; 800 gives 450.
        b.maxHeight = height * 9 / 16;
    }
    return b;
}

double getChartRatio(const WindowTraits& w) {
    // Tested before landscape, which a wide desktop window also matches.
    if (w.isDesktop()) return 4.0;
    if (w.isTablet() || w.isLandscape()) return 3.2;
    return 16.0 / 9.0;
}
