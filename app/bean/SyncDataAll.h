#pragma once

#include "bean/json_helpers.h"

#include <optional>
#include <vector>

// The bills' part of a sync result: ids exactly as the server sent them.
class SyncDataSet {
public:
    // Changed and new bills the server has taken over.
    std::optional<std::vector<Json>> updateIds;
    std::optional<std::vector<Json>> newIds;
    // Bills deleted on the server.
    std::optional<std::vector<Json>> delIds;

    static SyncDataSet fromJson(const Json& json);
};

// What the server took over from a bill synchronisation.
class SyncDataAll {
public:
    std::optional<SyncDataSet> bill;

    // The lists may stand under "bill" or at the top level.
    static SyncDataAll fromJson(const Json& json);
};
