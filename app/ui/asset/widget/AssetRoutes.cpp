#include "ui/asset/widget/AssetRoutes.h"

#include "generated/l10n.h"
#include "ui/home/PlaceholderPage.h"
#include "ui/widget/kit_widgets.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/money_format.h"

#include <QLabel>
#include <QVBoxLayout>

AssetRoutes& AssetRoutes::instance() {
    static AssetRoutes routes = defaults();
    return routes;
}

AssetRoutes AssetRoutes::defaults() {
    AssetRoutes r;
    r.debtLoanHome = [](qint64 stype, qint64 status) -> BasePage* {
        const S s = S::of();
        return new PlaceholderPage(QStringLiteral("debt_loan_home"),
                                   stype == 52 ? s.title_total_loan() : s.title_total_debt(),
                                   {{QStringLiteral("stype"), stype}, {QStringLiteral("status"), status}});
    };
    r.repeatTaskTab = [](int initialTab) -> BasePage* {
        return new PlaceholderPage(QStringLiteral("repeat_task_tab"), S::of().installment_total(),
                                   {{QStringLiteral("tab"), initialTab}});
    };
    // Until the conversion detail sheet exists: each currency's sum as it is.
    r.currencySetDetail = [](QWidget* parent, const QString& title, const QString& subtitle,
                             const AssetCurrencySet& set, const std::optional<CurrencyMap>&) -> QWidget* {
        auto* box = new QWidget(parent);
        box->setObjectName(QStringLiteral("currencySetDetail"));
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(16, 16, 16, 16);
        col->addWidget(plainLabel(title, box, "currencySetDetailTitle"));
        col->addWidget(plainLabel(subtitle, box, "currencySetDetailSubtitle", true));
        for (const auto& [code, amount] : set.amounts().entries()) {
            date_utils::MoneyTextOptions o;
            o.currencySign = CurrencyHelper::getCurrencySign(code);
            col->addWidget(plainLabel(code + QStringLiteral("  ") + date_utils::formatMoney(amount, o), box,
                                      "currencySetDetailRow"));
        }
        return box;
    };
    return r;
}
