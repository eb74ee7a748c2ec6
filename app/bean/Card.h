#pragma once

#include "bean/IBean.h"

#include <QString>
#include <optional>

// One entry of the card-number notebook (kept apart from the ledger).
class Card : public IBean {
public:
    // Types: 0 savings card, 1 credit card, 2 passbook, 3 securities account.
    qint64 id = -1;
    QString userid;
    qint64 type = 0;
    std::optional<QString> cardno;
    std::optional<QString> bank;
    std::optional<QString> owner;
    std::optional<QString> remark;
    std::optional<qint64> createtime;
    std::optional<qint64> sort = 0;

    Card() = default;
    Card(qint64 id, QString userid, qint64 type, std::optional<QString> cardno, std::optional<QString> bank,
         std::optional<QString> owner, std::optional<QString> remark)
        : id(id), userid(std::move(userid)), type(type), cardno(std::move(cardno)), bank(std::move(bank)),
          owner(std::move(owner)), remark(std::move(remark)) {}

    // Nothing for no object or one without "id".
    static std::optional<Card> fromJson(const Json& json);
    Json toJson() const override;
    Json dbID() const override { return Json(static_cast<std::int64_t>(id)); }

    // The label the notebook shows for a card type; empty for unknown types.
    static QString getTypeName(qint64 type);
    QString getTypeName() const { return getTypeName(type); }
};
