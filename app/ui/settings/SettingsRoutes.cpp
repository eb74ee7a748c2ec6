#include "ui/settings/SettingsRoutes.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/book/clear/ClearBookPage.h"
#include "ui/home/PlaceholderPage.h"
#include "ui/import/ImportPage.h"

SettingsRoutes& SettingsRoutes::instance() {
    static SettingsRoutes routes = defaults();
    return routes;
}

SettingsRoutes SettingsRoutes::defaults() {
    SettingsRoutes r;
    r.clearBook = []() -> BasePage* { return new ClearBookPage(); };
    r.importPage = []() -> BasePage* { return new ImportPage(); };
    r.loginRecords = []() -> BasePage* {
        return new PlaceholderPage(QStringLiteral("login_records"), S::of().login_record_manage());
    };
    r.securitySheet = [](QWidget* from, std::function<void(int)>) {
        gotoPage(from, new PlaceholderPage(QStringLiteral("security"), S::of().security_protect_title()));
    };
    r.securityProtectType = [] { return -1; };
    return r;
}
