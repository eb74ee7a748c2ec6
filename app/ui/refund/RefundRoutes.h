#pragma once

#include "bean/Asset.h"
#include "bean/CurrencyValues.h"

#include <functional>
#include <optional>

class QWidget;

// What the refund form opens of other areas. The currency conversion
// dialog belongs to the currency screens; until they plug theirs in, the
// stand-in never answers, so a refund that needs a conversion cannot be
// saved yet. The account picker is the one the reimbursement pages use.
struct RefundRoutes {
    // Asks for the converted amounts of a refund (dialog type 20) to the
    // account (or none), starting from `values`. onConfirm runs with the
    // confirmed values; dismissing the dialog never calls it.
    using OnConverted = std::function<void(const CurrencyValues&)>;
    std::function<void(QWidget* from, int dialogType, const std::optional<Asset>& account,
                       const CurrencyValues& values, OnConverted onConfirm)>
        convertCurrency;

    static RefundRoutes& instance();
    // Every route as its stand-in; tests reset to this.
    static RefundRoutes defaults();
};
