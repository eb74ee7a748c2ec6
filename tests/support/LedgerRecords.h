#pragma once

// Records as the screens store them, for tests that set up a ledger.
#include "bean/Asset.h"

#include <QString>

namespace ledger_records {

// A funds account (a bank card) of the user with the balance.
inline Asset fundsAccount(qint64 id, const QString& userId, double money) {
    Asset a;
    a.assetId = id;
    a.userid = userId;
    a.name = QStringLiteral("Card");
    a.type = Asset::TYPE_FUNDS;
    a.stype = 12;
    a.icon = QStringLiteral("bank_card");
    a.createtime = 1700000000;
    a.money = money;
    return a;
}

}  // namespace ledger_records
