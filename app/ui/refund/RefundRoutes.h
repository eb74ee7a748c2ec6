#pragma once

#include "bean/Asset.h"
#include "bean/CurrencyValues.h"

#include <functional>
#include <optional>

class QWidget;

// What the refund form opens of other areas: the currency conversion
// dialog of the currency screens (tests replace it to answer directly). The
// account picker is the one the reimbursement pages use.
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
