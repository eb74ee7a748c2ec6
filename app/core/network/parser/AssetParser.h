#pragma once

#include "bean/Asset.h"
#include "bean/AssetType.h"
#include "bean/Bank.h"
#include "bean/Bill.h"
#include "core/network/parser/RecordListParser.h"

class AssetListParser : public RecordListParser<Asset, &Asset::fromJson> {};
class AssetTypeWrapperListParser : public ObjectListParser<AssetTypeWrapper, &AssetTypeWrapper::fromJson> {};
class BankListParser : public ObjectListParser<Bank, &Bank::fromJson> {};

// The saved account and, when the server made one with it, the balance bill.
struct SubmitAssetWrapper {
    std::optional<Asset> asset;
    std::optional<Bill> bindBill;
};

// data "asset" as the account; data "bill", when present, as the bill.
class SubmitAssetParser : public AbsParser<SubmitAssetWrapper> {
public:
    std::optional<SubmitAssetWrapper> parseFromJson(const std::optional<Json>& json) const override;
};
