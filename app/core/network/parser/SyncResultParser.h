#pragma once

#include "bean/SyncDataAll.h"
#include "core/network/parser/AbsParser.h"

// The acknowledgement of a bill synchronisation. It stands under data
// "sync_result" (the month list) or is data itself (syncall); either may
// hold its id lists under "bill" or directly.
class SyncResultParser : public AbsParser<SyncDataAll> {
public:
    std::optional<SyncDataAll> parseFromJson(const std::optional<Json>& json) const override;
};
