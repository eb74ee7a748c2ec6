#pragma once

#include "bean/IBean.h"
#include "bean/InstallmentData.h"

#include <optional>

// A credit-card installment plan: a purchase split into monthly bills of
// principal and fee. Status: 1 running, 0 paused, -1 finished, -3 error.
// Fields a server answer leaves out stay absent (not at their defaults).
class Installment : public IBean {
public:
    static constexpr qint64 STATUS_FINISHED = -1;

    std::optional<qint64> dataId;
    std::optional<QString> name;
    std::optional<QString> userid;
    std::optional<qint64> assetid;
    std::optional<qint64> type = 1;
    std::optional<qint64> startInSec = 0;
    std::optional<qint64> createInSec = 0;
    std::optional<qint64> updateInSec = 0;
    std::optional<qint64> totalCount = 0;
    std::optional<qint64> count = 0;
    double totalMoney = 0.0;
    double totalFee = 0.0;
    // Principal and fee still outstanding.
    double money = 0.0;
    double fee = 0.0;
    std::optional<qint64> status = 1;
    std::optional<qint64> packId;
    std::optional<InstallmentData> data;
    // 1: the outstanding amount counts against the card's balance.
    std::optional<qint64> inCount = 1;

    static Installment fromJson(const Json& json);
    Json toJson() const override { return write(false); }
    Json toDbJson() const override { return write(true); }
    Json dbID() const override { return optToJson(dataId); }

    // An empty plan for the creation screen: fee spread evenly, remainder in
    // the first period.
    static Installment newInstance();
    // What the plan still owes: principal plus fee.
    double getMoneyWithFee() const;

private:
    Json write(bool forDb) const;
};
