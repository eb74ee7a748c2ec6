#pragma once

#include "core/network/parser/AbsParser.h"

// Reads data "v" as text (verification code, refreshed token, invite code,
// upload token); none when data has no "v".
class StringValueParser : public AbsParser<QString> {
public:
    std::optional<QString> parseFromJson(const std::optional<Json>& json) const override;
};
