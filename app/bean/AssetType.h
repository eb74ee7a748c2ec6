#pragma once

#include "bean/IBean.h"

#include <QString>
#include <optional>

// A kind of account the user can create; a new account copies its type,
// sub-kind, icon and colour. Rows of its table have no key of their own.
class AssetType : public IBean {
public:
    std::optional<QString> icon;
    std::optional<QString> name;
    std::optional<qint64> type;
    std::optional<qint64> stype;
    // Colour text.
    std::optional<QString> c;

    static AssetType fromJson(const Json& json);
    Json toJson() const override;

    // Sub-kinds tied to a bank: the account form then asks for one.
    bool needBank() const { return stype == 12 || stype == 21; }
};

// One entry of the server's list of account kinds.
class AssetTypeWrapper : public IBean {
public:
    std::optional<QString> name;
    std::optional<AssetType> type;

    static AssetTypeWrapper fromJson(const Json& json);
    // "type" is JSON text in both forms ("null" without a kind).
    Json toJson() const override;
};
