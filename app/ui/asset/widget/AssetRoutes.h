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

    static AssetRoutes& instance();
    static AssetRoutes defaults();
};
