#pragma once

#include "bean/IBean.h"

#include <QString>
#include <optional>

// A bank that a bank-bound account can name; searched by any of its three
// names. Rows of its table have no key of their own.
class Bank : public IBean {
public:
    std::optional<QString> icon;
    QString name;
    // Colour text.
    std::optional<QString> c;
    std::optional<QString> name2;
    std::optional<QString> name3;

    static Bank fromJson(const Json& json);
    Json toJson() const override;
};
