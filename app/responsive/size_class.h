#pragma once

#include <QSizeF>

// The size classes of a window, in logical pixels. Phones: shortest side
// below 500. Tablets: width from 500 to below 1100. Desktops: width from
// 1100. The classes overlap (a 600 x 400 window is mobile and tablet);
// layouts choose by width alone.
namespace size_class {

inline double shortestSide(const QSizeF& s) { return s.width() < s.height() ? s.width() : s.height(); }
inline bool isMobile(const QSizeF& s) { return shortestSide(s) < 500; }
inline bool isTablet(const QSizeF& s) { return s.width() >= 500 && s.width() < 1100; }
inline bool isDesktop(const QSizeF& s) { return s.width() >= 1100; }
inline bool isSmallTablet(const QSizeF& s) { return s.width() >= 500 && s.width() < 768; }
// Desktop and iOS rule: 375 logical pixels across or fewer.
inline bool isSmallPhone(const QSizeF& s) { return s.width() <= 375; }

// Share of a row's width its swipe actions take.
inline double itemSlideRatio(const QSizeF& s) { return isMobile(s) ? 0.7 : 0.5; }
// Account rows; a hidden account's row reveals more on phones.
inline double assetItemSlideRatio(const QSizeF& s, bool hiddenAccount) {
    if (!isMobile(s)) return 0.5;
    return hiddenAccount ? 0.85 : 0.7;
}

enum class Layout { Phone, Tablet, Desktop };
inline Layout layoutFor(const QSizeF& s) {
    if (isDesktop(s)) return Layout::Desktop;
    if (isTablet(s)) return Layout::Tablet;
    return Layout::Phone;
}

}  // namespace size_class
