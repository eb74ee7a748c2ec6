#pragma once

#include "bean/Category.h"
#include "bean/ImportPack.h"
#include "bean/ImportPlatform.h"
#include "core/network/parser/RecordListParser.h"

#include <vector>

class ImportPackListParser : public RecordListParser<ImportPack, &ImportPack::fromJson> {};

// The pack the server made of an uploaded file: data "pack", which must be there.
class ImportPackParser : public AbsParser<ImportPack> {
public:
    std::optional<ImportPack> parseFromJson(const std::optional<Json>& json) const override;
};

// The categories an import created.
struct ImportResult {
    std::vector<Category> categories;
};

// data "cates" (a list; none gives an empty list).
class ImportResultParser : public AbsParser<ImportResult> {
public:
    std::optional<ImportResult> parseFromJson(const std::optional<Json>& json) const override;
};

// The source applications: "name", "icon" and "id" of each element.
class ImportPlatformListParser : public AbsListParser<ImportPlatform> {
public:
    std::optional<ImportPlatform> parseItem(const Json& element) const override;
};
