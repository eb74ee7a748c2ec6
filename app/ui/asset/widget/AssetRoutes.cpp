#include "ui/asset/widget/AssetRoutes.h"

#include "generated/l10n.h"
#include "ui/asset/preview/AssetSortPage.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/base.h"
#include "ui/common/SheetTitleWidget.h"
#include "ui/cycle/RepeatTaskTabPage.h"
#include "ui/currency/moneysetsheet/CurrencySetDetailSheet.h"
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
    r.repeatTaskTab = [](int initialTab) -> BasePage* { return new RepeatTaskTabPage(initialTab); };
    r.currencySetDetail = [](QWidget* parent, const QString& title, const QString& subtitle,
                             const AssetCurrencySet& set, const std::optional<CurrencyMap>& map) -> QWidget* {
        return new CurrencySetDetailSheet(title, subtitle, {}, set.amounts(), map, parent);
    };
    r.assetEdit = [](const Asset& a) -> BasePage* {
        return new PlaceholderPage(QStringLiteral("asset_edit"), a.name.value_or(S::of().asset_title()),
                                   {{QStringLiteral("id"), a.assetId}});
    };
    r.loanEdit = [](const Asset& a) -> BasePage* {
        return new PlaceholderPage(QStringLiteral("loan_edit"), a.name.value_or(S::of().asset_title()),
                                   {{QStringLiteral("id"), a.assetId}});
    };
    r.assetDetail = [](const Asset& a) -> BasePage* {
        return new PlaceholderPage(a.type == Asset::TYPE_CREDIT ? QStringLiteral("credit_asset_detail")
                                                                : QStringLiteral("common_asset_detail"),
                                   a.name.value_or(S::of().asset_title()), {{QStringLiteral("id"), a.assetId}});
    };
    r.assetSort = [](qint64 type, qint64 stype, qint64 status) -> BasePage* {
        return new AssetSortPage(type, stype, status);
    };
    // Until the kinds of account can be listed: the titled sheet alone.
    r.chooseAssetAddType = [](QWidget* from) {
        showSheet(
            from,
            [](QWidget* parent) -> QWidget* {
                auto* box = new QWidget(parent);
                box->setObjectName(QStringLiteral("chooseAssetTypeSheet"));
                auto* col = new QVBoxLayout(box);
                col->setContentsMargins(16, 16, 16, 32);
                col->addWidget(new SheetTitleWidget(S::of().title_choose_asset_type(), std::nullopt, {}, box));
                return box;
            },
            {.compatForPC = true});
    };
    return r;
}
