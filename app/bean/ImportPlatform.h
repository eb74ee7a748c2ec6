#pragma once

#include <QString>
#include <optional>

// One source application the import feature offers, from the server's list.
struct ImportPlatform {
    std::optional<QString> name;
    std::optional<QString> icon;  // icon address
    std::optional<qint64> id;
};
