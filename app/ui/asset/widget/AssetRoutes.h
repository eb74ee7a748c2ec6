#pragma once

#include "ui/asset/preview/AssetStat.h"

#include <QString>
#include <functional>

class BasePage;
class QWidget;

// The screens and sheets the account rows open, as factories. Each starts
// as a stand-in until the screen that owns it plugs itself in.
struct AssetRoutes {
    // Debts (sub-type 51) or loans (52) in the given state (0 open).
    std::function<BasePage*(qint64 stype, qint64 status)> debtLoanHome;
    // Installment plans (tab 0) and recurring bills (tab 1).
    std::function<BasePage*(int initialTab)> repeatTaskTab;
    // The content of the conversion detail sheet of a currency set.
    std::function<QWidget*(QWidget* parent, const QString& title, const QString& subtitle,
                           const AssetCurrencySet& set, const std::optional<CurrencyMap>& map)>
        currencySetDetail;
    // Adding an account: the kind first, then the form for that kind.
    std::function<void(QWidget* from)> chooseAssetAddType;
    // The form of an existing account (funds, credit, prepaid, investment),
    // and that of a debt or loan.
    std::function<BasePage*(const Asset& asset)> assetEdit;
    std::function<BasePage*(const Asset& asset)> loanEdit;
    // The detail page of a credit card or of another shown kind.
    std::function<BasePage*(const Asset& asset)> assetDetail;
    // The ordering of one kind's accounts (sub-type -1: all of them).
    std::function<BasePage*(qint64 type, qint64 stype, qint64 status)> assetSort;

    static AssetRoutes& instance();
    static AssetRoutes defaults();
};
