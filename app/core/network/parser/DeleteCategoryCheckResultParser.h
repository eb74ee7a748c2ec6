/*
 * Declares a parser of two numbers that takes no data key, as it does not inherit the base
 * constructor.
 */
#pragma once

#include "bean/DeleteCategoryCheckResult.h"
#include "core/network/parser/AbsParser.h"

// data "count" and "other", 0 when absent.
class DeleteCategoryCheckResultParser : public AbsParser<DeleteCategoryCheckResult> {
public:
    std::optional<DeleteCategoryCheckResult> parseFromJson(const std::optional<Json>& json) const override;
};
