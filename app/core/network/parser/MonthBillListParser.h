#pragma once

#include "bean/MonthBillList.h"
#include "core/network/parser/AbsParser.h"

// The month bill list answer: data is the month list itself.
class MonthBillListParser : public AbsParser<MonthBillList> {
public:
    std::optional<MonthBillList> parseFromJson(const std::optional<Json>& json) const override {
        if (!json || !json->is_object()) throw ResponseFormatError("the answer has no data");
        return MonthBillList::fromJson(*json);
    }
};

// The same answer read as it is stored (MonthBillAnswer), nothing arranged
// for display: a month of thousands of bills is read as a worker job.
class MonthBillAnswerParser : public AbsParser<MonthBillAnswer> {
public:
    std::optional<MonthBillAnswer> parseFromJson(const std::optional<Json>& json) const override {
        if (!json || !json->is_object()) throw ResponseFormatError("the answer has no data");
        return MonthBillAnswer::fromJson(*json);
    }
    bool runsAsJob() const override { return true; }
};
