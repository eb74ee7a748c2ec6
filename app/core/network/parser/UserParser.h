#pragma once

#include "bean/User.h"
#include "core/network/parser/AbsParser.h"

// The user the answer describes: data itself, or data["user"] when the parser
// is given the key "user". An answer without a user has the wrong shape.
class UserParser : public AbsParser<User> {
public:
    using AbsParser<User>::AbsParser;
    std::optional<User> parseFromJson(const std::optional<Json>& json) const override;
};
