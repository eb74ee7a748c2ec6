/*
 * Holds the table of factories through which the home pages create other pages and their own
 * sections, so callers need not know the concrete classes. defaults() fills it mostly with
 * placeholders, builtHomeRoutes() puts real pages over them, and instance() keeps the one shared
 * result. The helpers at the end build bar actions and the add button, which look up their route
 * and the home month at click time.
 */
#include "ui/home/HomeRoutes.h"
#include "ui/home/home_routes_built.h"

#include "core/database/DBProvider.h"
#include "generated/l10n.h"
#include "ui/account/AccountInfoPage.h"
#include "ui/asset/preview/AssetListPage.h"
#include "ui/asset/preview/HideAssetListPage.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/baoxiao/BxManagePage.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/book/list/BookListPage.h"
#include "ui/budget/BudgetManagePage.h"
#include "ui/calendar/CalendarHubPage.h"
#include "ui/card/list/CardManage.h"
#include "ui/cycle/RepeatTaskTabPage.h"
#include "ui/base/base.h"
#include "ui/home/MainDashBoardPage.h"
#include "ui/home/PlaceholderPage.h"
#include "ui/home/home_buttons.h"
#include "ui/home/home_standins.h"
#include "ui/home/home_state.h"
#include "ui/home/month/month_routes.h"
#include "ui/login/LoginPage.h"
#include "ui/login/LoginTipsWidget.h"
#include "ui/search/SearchPage.h"
#include "ui/settings/SettingsPage.h"
#include "ui/statistics/BillStatPage.h"
#include "utils/vibrate.h"


namespace {

// The route name and arguments travel with the placeholder, so it still records what was asked
// for.
PlaceholderPage* page(const QString& route, const QString& title, QVariantMap args = {}) {
    return new PlaceholderPage(route, title, std::move(args));
}

QVariantMap yearMonth(int year, int month) { return {{QStringLiteral("year"), year}, {QStringLiteral("month"), month}}; }

}  // namespace

// The table is built on first use and handed out as a mutable reference, so a route assigned later
// applies to the following lookups.
HomeRoutes& HomeRoutes::instance() {
    // builtHomeRoutes() must not call instance(), directly or through installRoutes(): this static
    // would still be initialising.
    static HomeRoutes routes = builtHomeRoutes();
    return routes;
}

HomeRoutes builtHomeRoutes() {
    // Order matters, as the last assignment wins: defaults first, then the month routes, then the
    // pages below. A route that none of the later steps sets keeps its default.
    HomeRoutes r = HomeRoutes::defaults();
    home_month::installRoutes(r);
    r.statPage = [](int y, int m) -> BasePage* { return new BillStatPage(y, m); };
    r.calendarHub = [](int y, int m) -> BasePage* { return new CalendarHubPage(y, m); };
    r.budgetManage = [](int y, int m) -> BasePage* { return new BudgetManagePage(y, m); };
    r.search = []() -> BasePage* { return new SearchPage(); };
    r.bxManage = [](int tab) -> BasePage* { return new BxManagePage(tab); };
    r.repeatTaskTab = [](int tab) -> BasePage* { return new RepeatTaskTabPage(tab); };
    r.assetList = []() -> BasePage* { return new AssetListPage(); };
    r.login = []() -> BasePage* { return new LoginPage(); };
    r.accountInfo = []() -> BasePage* { return new AccountInfoPage(); };
    r.bookList = [](int mode) -> BasePage* { return new BookListPage(mode); };
    r.hideAssetList = []() -> BasePage* { return new HideAssetListPage(); };
    r.cardManage = []() -> BasePage* { return new CardManage(); };
    r.settings = []() -> BasePage* { return new SettingsPage(); };
    r.chooseAssetAddType = [](QWidget* from) { AssetRoutes::instance().chooseAssetAddType(from); };
    return r;
}

// Titles are read inside the lambdas, so each opening takes the text S::of() gives at that time
// and not the one from when the table was built.
HomeRoutes HomeRoutes::defaults() {
    HomeRoutes r;
    r.statPage = [](int y, int m) -> BasePage* { return page("stats", S::of().statistics_title(), yearMonth(y, m)); };
    r.calendarHub = [](int y, int m) -> BasePage* {
        return page("calendar", S::of().calendar_hub_title(), yearMonth(y, m));
    };
    r.budgetManage = [](int y, int m) -> BasePage* {
        return page("budgets", S::of().budget_manage_title(), yearMonth(y, m));
    };
    r.bookList = [](int mode) -> BasePage* {
        return page("books", S::of().book_default_name(), {{QStringLiteral("mode"), mode}});
    };
    r.bxManage = [](int tab) -> BasePage* {
        return page("baoxiao", S::of().baoxiao_title(), {{QStringLiteral("tab"), tab}});
    };
    r.repeatTaskTab = [](int tab) -> BasePage* {
        return page("install_repeat", S::of().repeattask_installment_title(), {{QStringLiteral("tab"), tab}});
    };
    r.search = []() -> BasePage* { return page("search", S::of().search_title()); };
    r.login = []() -> BasePage* { return page("login", S::of().account_login_not()); };
    r.accountInfo = []() -> BasePage* { return page("account", S::of().account()); };
    r.assetList = []() -> BasePage* { return page("assets", S::of().asset_title()); };
    r.hideAssetList = []() -> BasePage* { return page("hidden_assets", S::of().asset_title_hide()); };
    r.cardManage = []() -> BasePage* { return page("cards", S::of().card_manage_title()); };
    r.settings = []() -> BasePage* { return page("settings", S::of().title_settings_about()); };
    r.feedback = [](const QString& title) -> BasePage* { return page("feedback", title); };
    // Unlike the page factories, this opens the editor itself and returns nothing. An empty
    // billTime is passed through as it is.
    r.openBillEditor = [](QWidget* from, int initType, std::optional<QDateTime> billTime) {
        SubmitBillParams params;
        params.initType = initType;
        params.billTime = billTime;
        SubmitBillPage::open(from, std::move(params));
    };
    r.chooseAssetAddType = [](QWidget* from) { AssetRoutes::instance().chooseAssetAddType(from); };

    r.monthBillListForMobile = [](QWidget* parent) { return home_standins::section(parent, "monthBillListForMobile"); };
    r.monthBillListForPC = [](QWidget* parent) { return home_standins::section(parent, "monthBillListForPC"); };
    // Real content even among the defaults, but behind monthPartOfLedger(), so the dashboard is
    // not constructed while the database is unavailable.
    r.dashboard = [](QWidget* parent) {
        return monthPartOfLedger(parent, [](QWidget* p) -> QWidget* { return new MainDashBoardPage(p); });
    };
    r.loginTips = [](QWidget* parent) -> QWidget* { return new LoginTipsWidget(parent, 1); };
    r.bookEntryForPC = [](QWidget* parent) { return home_standins::bookEntry(parent); };
    r.monthChooser = [](QWidget* parent, int y, int m, bool, std::function<void(int, int)> onChosen) {
        return home_standins::monthChooser(parent, y, m, std::move(onChosen));
    };
    r.tabBar = [](QWidget* parent, int current, std::function<void(int)> onTab) {
        return home_standins::tabBar(parent, current, std::move(onTab));
    };

    // refreshDesktopMonth is not set here. HomePageForPC tests it before use and loads through its
    // own presenter when it is empty.
    return r;
}

// When the database is unavailable, make is never called and an empty named widget takes its
// place. Callers thus always have a widget to put in their layout.
QWidget* monthPartOfLedger(QWidget* parent, const std::function<QWidget*(QWidget* parent)>& make) {
    if (!DBProvider::db().isUnavailable()) return make(parent);
    auto* standIn = new QWidget(parent);
    standIn->setObjectName(QStringLiteral("homeMonthUnavailable"));
    return standIn;
}

// Returns a copy of the two numbers, so a result kept by a caller does not follow later month
// changes.
std::pair<int, int> homeYearMonth() {
    const DateFilter& month = home_page::homeTimeProvider();
    return {month.year, month.month};
}

namespace {
using MonthPage = std::function<BasePage*(int, int)> HomeRoutes::*;

// The route is passed as a pointer to member and resolved on click, together with the month. If
// the bar was built in March and the home month has since moved to April, the click opens April.
// from is captured as a plain pointer and must outlive the button.
QWidget* monthAction(QWidget* from, MonthPage page, HomeIcon icon, const QString& tooltip, const QString& name) {
    return homeBarButton(
        nullptr, icon, tooltip,
        [from, page] {
            const auto [y, m] = homeYearMonth();
            gotoPage(from, (HomeRoutes::instance().*page)(y, m));
        },
        name);
}
}  // namespace

QWidget* homeCalendarAction(QWidget* from) {
    return monthAction(from, &HomeRoutes::calendarHub, HomeIcon::Calendar, S::of().calendar_hub_title(),
                       QStringLiteral("homeCalendarAction"));
}

QWidget* homeStatsAction(QWidget* from) {
    return monthAction(from, &HomeRoutes::statPage, HomeIcon::Stats, S::of().statistics_title(),
                       QStringLiteral("homeStatsAction"));
}

// presetTime is optional and is called on each click, not when the button is built, so the preset
// follows the state of that moment. Without it the editor gets no time.
HomeFab* buildAddBillFab(QWidget* parent, std::function<std::optional<QDateTime>()> presetTime) {
    auto* add = new HomeFab(HomeIcon::Add, S::of().add_bill(), parent);
    add->setObjectName(QStringLiteral("homeAddFab"));
    add->setAccessibleName(S::of().a11y_add_bill_btn());
    // With the button as context object, the connection ends when the button is destroyed, which
    // keeps the captured add valid.
    QObject::connect(add, &QToolButton::clicked, add, [add, presetTime] {
        vibrate::vibrate_click();
        HomeRoutes::instance().openBillEditor(add, 0, presetTime ? presetTime() : std::nullopt);
    });
    return add;
}
