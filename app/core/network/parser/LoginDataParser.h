#pragma once

#include "core/network/parser/AbsParser.h"
#include "core/network/parser/login_data.h"

// data "user" and data "token", each when present.
class LoginDataParser : public AbsParser<LoginData> {
public:
    std::optional<LoginData> parseFromJson(const std::optional<Json>& json) const override;
};
