#pragma once

#include <QSize>

namespace window_fit {

// The window size to use on a screen whose free area (without panels and
// docks) is `available`: the wanted size, each side reduced to what the area
// holds. An empty area leaves the wanted size as it is.
QSize fitToArea(QSize wanted, QSize available);

// The smallest size the window may be made: the wanted minimum, reduced
// likewise, so a small screen never forces a window larger than itself.
QSize fitMinimumToArea(QSize minimum, QSize available);

}  // namespace window_fit
