/*
 * Limits each side of a size to the free area; fitToArea also raises a side below 1 to 1, while
 * fitMinimumToArea leaves small sides alone.
 */
#include "core/platform/window_fit.h"

#include <QtGlobal>

namespace window_fit {

QSize fitToArea(QSize wanted, QSize available) {
    if (available.width() <= 0 || available.height() <= 0) return wanted;
    return {qBound(1, wanted.width(), available.width()), qBound(1, wanted.height(), available.height())};
}

QSize fitMinimumToArea(QSize minimum, QSize available) {
    if (available.width() <= 0 || available.height() <= 0) return minimum;
    return minimum.boundedTo(available);
}

}  // namespace window_fit
