#pragma once

#include "bean/json_helpers.h"

#include <QString>
#include <optional>

// The currency record stored with a bill: the amount in the source currency
// (as entered), in the target currency (the account's) and in the base
// currency at the time of entry.
class CurrencyExtra {
public:
    std::optional<QString> ss;
    std::optional<double> sv;
    std::optional<QString> ts;
    std::optional<double> tv;
    std::optional<double> bv;
    // Last, beside the record's own presence: the sums ask of every bill
    // with a record whether it has a base currency.
    std::optional<QString> bs;

    // Nothing for null. After reading, the three amounts always hold a value.
    static std::optional<CurrencyExtra> fromJson(const Json& json);
    // An amount under key: a number, or numeric text; anything else 0.0.
    // Text that is no number fails the read.
    static double parseDouble(const Json& json, const char* key);
    Json toJson() const;
};
