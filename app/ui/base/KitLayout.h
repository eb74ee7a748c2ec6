#pragma once

#include "responsive/size_class.h"

#include <QMargins>
#include <QSize>
#include <climits>

class QWidget;

// What the kit's size rules need to know about the window a dialog or sheet
// opens in.
struct WindowTraits {
    QSize size;
    bool isPC = true;         // Windows, macOS, Linux, Fuchsia
    bool smallPhone = false;  // a narrow phone (width at most 375)

    bool isDesktop() const { return size_class::isDesktop(size); }
    bool isTablet() const { return size_class::isTablet(size); }
    bool isMobile() const { return size_class::isMobile(size); }
    bool isLandscape() const { return size.width() > size.height(); }

    static WindowTraits of(const QWidget* context);
};

// Size limits of a box; exactWidth makes maxWidth the width to take.
struct BoxLimits {
    int minWidth = 0;
    int maxWidth = INT_MAX;
    int minHeight = 0;
    int maxHeight = INT_MAX;
};

// The space between a dialog frame and the window edges.
QMargins dialogInsetPadding(const WindowTraits& w);
// Limits of a dialog's content box: on a PC at most 40 % of the window
// width and 70 % of its height; on phones and tablets a fixed share of the
// width. Never more than the window less the inset and content paddings.
BoxLimits dialogContentLimits(const WindowTraits& w, const QMargins& inset, const QMargins& contentPadding);
// Limits of a bottom sheet: half the window each way in the desktop layout,
// 40 % to 80 % of the height when full-height, else at most 9/16 of the
// height (a sheet that is not full-height stays in the lower part).
BoxLimits sheetLimits(const WindowTraits& w, bool isFullHeight);
// Width-to-height ratio of chart areas.
double getChartRatio(const WindowTraits& w);
