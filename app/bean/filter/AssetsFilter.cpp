/*
 * Holds the account choice, compared by assetId alone, and writes it as comma-separated ids.
 */
#include "bean/filter/AssetsFilter.h"

#include <QStringList>
#include <algorithm>

bool AssetsFilter::add(const Asset& asset) {
    const bool chosen = std::any_of(assets.begin(), assets.end(),
                                    [&asset](const Asset& a) { return a.assetId == asset.assetId; });
    if (chosen) return false;
    assets = {asset};
    return true;
}

// With no account chosen the text is empty.
QString AssetsFilter::getValue() const {
    QStringList ids;
    for (const Asset& a : assets) ids << QString::number(a.assetId);
    return ids.join(QLatin1Char(','));
}
