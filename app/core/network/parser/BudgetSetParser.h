#pragma once

#include "bean/UserBudget.h"
#include "core/network/parser/AbsParser.h"

// The budget list and budget submit answers: data "list" (budgets) and
// "bills" (the bills their use was computed from); each none when missing.
class BudgetStatParser : public AbsParser<BudgetStat> {
public:
    std::optional<BudgetStat> parseFromJson(const std::optional<Json>& json) const override {
        if (!json || !json->is_object()) throw ResponseFormatError("the answer has no data");
        BudgetStat stat;
        if (auto list = parseList<UserBudget>(jsonAt(*json, "list"), &UserBudget::fromJson)) {
            stat.list = QList<UserBudget>(list->begin(), list->end());
        }
        if (auto bills = parseList<Bill>(jsonAt(*json, "bills"), &Bill::fromJson)) {
            stat.bills = QList<Bill>(bills->begin(), bills->end());
        }
        return stat;
    }
};
