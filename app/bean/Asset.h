#pragma once

#include "bean/AssetParts.h"
#include "bean/IBean.h"
#include "bean/Installment.h"

#include <QList>
#include <QString>
#include <optional>

// One of the user's accounts: funds, credit card, prepaid, investment, or a
// debt or loan with another person.
class Asset : public IBean {
public:
    // Account types.
    static constexpr qint64 TYPE_FUNDS = 1;
    static constexpr qint64 TYPE_CREDIT = 2;
    static constexpr qint64 TYPE_PREPAID = 3;
    static constexpr qint64 TYPE_INVEST = 4;
    static constexpr qint64 TYPE_DEBT = 5;
    // Debt sub-kinds: money borrowed by the user, money lent by the user.
    static constexpr qint64 STYPE_BORROWED = 51;
    static constexpr qint64 STYPE_LENT = 52;
    // States.
    static constexpr qint64 STATUS_SHOWN = 0;
    static constexpr qint64 STATUS_FINISHED = 1;
    static constexpr qint64 STATUS_HIDDEN = 2;

    qint64 assetId = -1;
    QString userid;
    std::optional<QString> name;
    std::optional<QString> icon;
    std::optional<QString> color;
    // Balance in the account's currency; negative means owed.
    double money = 0.0;
    // 1: counted in the total assets.
    qint64 incount = 1;
    qint64 type = TYPE_FUNDS;
    qint64 stype = 12;
    std::optional<LoanInfo> loanInfo;
    std::optional<CreditInfo> creditInfo;
    std::optional<qint64> createtime;
    qint64 status = STATUS_SHOWN;
    std::optional<AssetExtra> extra;
    std::optional<qint64> sort;
    // Credit card: time of the latest repayment; -1 or none for none.
    std::optional<qint64> lastPayTime;
    // Currency code; none means the base currency (see getCurrency()).
    std::optional<QString> currency;
    // Set by the account list on the last account of each type group.
    bool lastInGroup = false;
    // A credit card's installment plans; read only.
    std::optional<QList<Installment>> installmentList;

    // Nothing for no object or an empty one.
    static std::optional<Asset> fromJson(const Json& json);
    Json toJson() const override { return write(false); }
    Json toDbJson() const override { return write(true); }
    Json dbID() const override { return Json(static_cast<std::int64_t>(assetId)); }

    // The account's currency code, the base currency when it has none.
    QString getCurrency() const;
    bool isBaseCurrency() const;
    bool isCommon() const { return type == TYPE_FUNDS || type == TYPE_PREPAID || type == TYPE_INVEST; }

    void addMoney(double amount);
    // Outstanding principal and fee of the counted, unfinished installments.
    double getInstallMoney() const;
    double getMoneyWithInstalment() const;
    // What is still owed on a debt (borrowed) or to the user (lent).
    double getDebtLoanMoney() const;

    // Whether a card with the given pay day was paid in the given month
    // (1-12): the last payment fell in that month on or before the pay day.
    static bool isHasPay(qint64 payDay, qint64 lastPayTimeSec, int month);
    // Display order: credit cards, then funds, prepaid, investments, debts;
    // debts newest first, the others by sort, sub-kind and creation time.
    static void sortAssetByType(QList<Asset>& assets);
    // That order as a comparison: whether a comes before b.
    static bool lessByType(const Asset& a, const Asset& b);

    // Shows a hidden account or hides a shown one (not for debts).
    void toggleVisible();

private:
    Json write(bool forDb) const;
};
