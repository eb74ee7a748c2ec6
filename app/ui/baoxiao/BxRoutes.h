#pragma once

#include "bean/Asset.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What the reimbursement pages open of other areas; tests put their own
// routes in.
struct BxRoutes {
    // Lets the user pick the account a reimbursement is credited to. With
    // allowNone the user may also pick no account. onPicked runs once with
    // the choice after the picker closed; closing it without a choice never
    // calls it.
    using OnPicked = std::function<void(std::optional<Asset>)>;
    std::function<void(QWidget* from, const QString& title, bool allowNone, OnPicked onPicked)> pickAccount;

    static BxRoutes& instance();
    // Every route as its stand-in; tests reset to this.
    static BxRoutes defaults();
};
