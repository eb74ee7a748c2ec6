#pragma once

#include "bean/AssetType.h"
#include "bean/Bill.h"

#include <QDateTime>

// Records the forms are opened with.

// A spending bill of 80 recorded yesterday, as the refund form refunds it.
inline Bill refundableSpending() {
    Bill b;
    b.id = 41;
    b.type = Bill::TYPE_SPEND;
    b.money = 80;
    b.time = QDateTime::currentSecsSinceEpoch() - 86400;
    return b;
}

// The cash kind of account, as the account form is opened for it.
inline AssetType cashAccountType() {
    AssetType cash;
    cash.name = QStringLiteral("现金");
    cash.type = 1;
    cash.stype = 11;
    return cash;
}
