#pragma once

#include "bean/Asset.h"
#include "bean/filter/BaseFilter.h"

#include <vector>

// The chosen accounts. Choosing an account replaces the choice; none chosen
// means all accounts.
class AssetsFilter : public BaseFilter {
public:
    explicit AssetsFilter(bool single) : single(single) {}

    // Kept for the screens; choosing replaces the choice either way.
    bool single;
    // No defined order.
    std::vector<Asset> assets;

    // False, with nothing changed, when the account is chosen already.
    bool add(const Asset& asset);
    bool isAll() const { return assets.empty(); }

    QString getKey() const override { return QStringLiteral("assets"); }
    QString getValue() const override;
};
