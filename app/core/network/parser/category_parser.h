#pragma once

#include "bean/Category.h"
#include "bean/CategoryIcon.h"
#include "core/network/parser/RecordListParser.h"

// The saved or moved category; an answer without one has the wrong shape.
class CategoryParser : public AbsParser<Category> {
public:
    std::optional<Category> parseFromJson(const std::optional<Json>& json) const override;
};

class CateListParser : public RecordListParser<Category, &Category::fromJson> {};
class CateIconListParser : public ObjectListParser<CategoryIcon, &CategoryIcon::fromJson> {};
