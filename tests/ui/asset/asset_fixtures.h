/*
 * Builds account, debt, card and currency values in memory from a few arguments. debt and card
 * both start from account and then overwrite what their type needs, so changing a default in
 * account changes them too. Nothing is shared between calls.
 */
#pragma once

#include "bean/Asset.h"
#include "ui/currency/CurrencyConvertor.h"

#include <optional>

// Accounts and rates the asset tests build their lists from.
namespace asset_fixture {

inline Asset account(qint64 id, qint64 type, double money, const char* name = "账户", qint64 incount = 1) {
    Asset a;
    a.assetId = id;
    a.userid = QStringLiteral("A");
    a.name = QString::fromUtf8(name);
    a.type = type;
    a.stype = type == Asset::TYPE_CREDIT ? 21 : 12;
    a.money = money;
    a.incount = incount;
    // Different ids give different creation times: id 3 gets 1700000003.
    a.createtime = 1700000000 + id;
    return a;
}

inline Asset debt(qint64 id, qint64 stype, double money, std::optional<double> principal, qint64 status = 0) {
    Asset a = account(id, Asset::TYPE_DEBT, money, "借款");
    a.stype = stype;
    a.status = status;
    // With no principal, loanInfo is left as Asset constructs it, not filled with an empty amount.
    if (principal) {
        LoanInfo l;
        l.money = principal;
        a.loanInfo = l;
    }
    return a;
}

inline Asset card(qint64 id, double money, std::optional<double> limit = std::nullopt,
                  std::optional<double> installments = std::nullopt, std::optional<qint64> payDay = std::nullopt) {
    Asset a = account(id, Asset::TYPE_CREDIT, money, "招行信用卡");
    CreditInfo c;
    c.limit = limit;
    c.paydate = payDay;
    // Set even when limit and payDay are empty, so a card without a limit still carries a
    // CreditInfo.
    a.creditInfo = c;
    if (installments) {
        Installment plan;
        plan.money = *installments;
        plan.fee = 0;
        a.installmentList = QList<Installment>{plan};
    }
    return a;
}

inline Currency currencyRate(const char* code, double price) {
    Currency c;
    c.symbol = QString::fromLatin1(code);
    c.name = c.symbol;
    c.sign = c.symbol;
    c.baseprice = price;
    c.pricetime = 1765000000;
    return c;
}

inline CurrencyMap cnyOnly() {
    CurrencyMap m;
    m.set(QStringLiteral("CNY"), currencyRate("CNY", 1));
    return m;
}

}  // namespace asset_fixture
