#pragma once

#include "bean/TimeRangeStatistics.h"
#include "core/network/parser/RecordListParser.h"

// The statistics of the asked range; the answer must carry data.
class TimeRangeStatParser : public AbsParser<TimeRangeStatistics> {
public:
    std::optional<TimeRangeStatistics> parseFromJson(const std::optional<Json>& json) const override {
        return TimeRangeStatistics::fromJson(requireData(json));
    }
};
