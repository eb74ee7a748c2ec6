#pragma once

#include "core/network/parser/AbsParser.h"

#include <variant>

// For operations whose answer carries nothing the caller reads (deletes,
// reorders, logout, settings updates): the data is not looked at.
class EmptyParser : public AbsParser<std::monostate> {
public:
    std::optional<std::monostate> parseFromJson(const std::optional<Json>&) const override { return std::nullopt; }
};
