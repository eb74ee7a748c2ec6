#pragma once

#include "bean/IBean.h"

#include <QString>
#include <optional>

// Records kept inside an account's row as JSON text.

// Initial balance and bank of an account.
class AssetExtra : public IBean {
public:
    // Marks an initial balance that was never set.
    static constexpr double INIT_MONEY_UNSET = -404.0;

    std::optional<double> initmoney;
    std::optional<QString> bank;

    static AssetExtra fromJson(const Json& json);
    Json toJson() const override;
    bool hasInitMoney() const { return initmoney && *initmoney != INIT_MONEY_UNSET; }
};

// Credit-card data: statement day, payment day, limit.
class CreditInfo : public IBean {
public:
    std::optional<qint64> statedate;
    std::optional<qint64> paydate;
    std::optional<double> limit;
    // 1: a bill made on the statement day belongs to the statement closing
    // that day; 0: to the next one.
    qint64 statein = 0;

    static CreditInfo fromJson(const Json& json);
    Json toJson() const override;
};

// Terms of a debt or loan with another person.
class LoanInfo : public IBean {
public:
    std::optional<qint64> accountId;
    // Dates as "yyyy-MM-dd".
    std::optional<QString> startdate;
    std::optional<QString> enddate;
    std::optional<QString> remark;
    std::optional<double> money;
    std::optional<double> totalpay;

    static LoanInfo fromJson(const Json& json);
    Json toJson() const override;
};
