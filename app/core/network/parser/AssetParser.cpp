/*
 * Reads the two members of a submit answer independently: a missing or null one leaves its field
 * unset, while data that is no object throws.
 */
#include "core/network/parser/AssetParser.h"

std::optional<SubmitAssetWrapper> SubmitAssetParser::parseFromJson(const std::optional<Json>& json) const {
    const Json& data = requireData(json);
    SubmitAssetWrapper wrapper;
    if (auto asset = optionalMember(data, "asset")) wrapper.asset = Asset::fromJson(*asset);
    if (auto bill = optionalMember(data, "bill")) wrapper.bindBill = Bill::fromJson(*bill);
    return wrapper;
}
