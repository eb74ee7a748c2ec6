/*
 * Fills the table of factories through which account rows and headers open other screens, so that
 * those widgets need not include the pages themselves. Callers fetch the shared table from
 * instance(), call one entry and pass the new page on to be shown. The functions capture nothing,
 * so each call builds a fresh page from its arguments alone.
 */
#include "ui/asset/widget/AssetRoutes.h"

#include "generated/l10n.h"
#include "ui/asset/debtloan/detail/DebtAssetDetailPage.h"
#include "ui/asset/debtloan/home/DebtLoanHomePage.h"
#include "ui/asset/debtloan/submit/SubmitLoanPage.h"
#include "ui/asset/detail/CommonAssetDetailPage.h"
#include "ui/asset/detail/CreditAssetDetailPage.h"
#include "ui/asset/preview/AssetSortPage.h"
#include "ui/asset/submit/SubmitAssetCommonWidget.h"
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
    // Built on the first call and handed out by mutable reference: replacing an entry changes it
    // for every later caller.
    static AssetRoutes routes = defaults();
    return routes;
}

AssetRoutes AssetRoutes::defaults() {
    AssetRoutes r;
    r.debtLoanHome = [](qint64 stype, qint64 status) -> BasePage* { return new DebtLoanHomePage(stype, int(status)); };
    r.repeatTaskTab = [](int initialTab) -> BasePage* { return new RepeatTaskTabPage(initialTab); };
    r.currencySetDetail = [](QWidget* parent, const QString& title, const QString& subtitle,
                             const AssetCurrencySet& set, const std::optional<CurrencyMap>& map) -> QWidget* {
        return new CurrencySetDetailSheet(title, subtitle, {}, set.amounts(), map, parent);
    };
    // Passing the account is what puts the form in edit mode; kind and bank stay empty.
    r.assetEdit = [](const Asset& a) -> BasePage* { return new SubmitAssetCommonWidget(std::nullopt, a, std::nullopt); };
    r.loanEdit = [](const Asset& a) -> BasePage* { return SubmitLoanPage::forEdit(a); };
    r.assetDetail = [](const Asset& a) -> BasePage* {
        // Credit is tested first, so a card gets its own page whatever isCommon() answers. Kinds
        // that match no test end at the placeholder page.
        if (a.type == Asset::TYPE_CREDIT) return new CreditAssetDetailPage(a);
        if (a.isCommon()) return new CommonAssetDetailPage(a);
        if (a.type == Asset::TYPE_DEBT) return new DebtAssetDetailPage(a);
        return new PlaceholderPage(QStringLiteral("asset_detail"), a.name.value_or(S::of().asset_title()),
                                   {{QStringLiteral("id"), a.assetId}});
    };
    r.assetSort = [](qint64 type, qint64 stype, qint64 status) -> BasePage* {
        return new AssetSortPage(type, stype, status);
    };
    r.chooseAssetAddType = [](QWidget* from) { SubmitAssetCommonWidget::chooseTypeAndAdd(from); };
    return r;
}
