#include "ui/settings/SettingsRoutes.h"

#include "generated/l10n.h"
#include "ui/account/LoginRecordManagePage.h"
#include "ui/base/base.h"
#include "ui/book/clear/ClearBookPage.h"
#include "ui/home/PlaceholderPage.h"

SettingsRoutes& SettingsRoutes::instance() {
    static SettingsRoutes routes = defaults();
    return routes;
}

SettingsRoutes SettingsRoutes::defaults() {
    SettingsRoutes r;
    r.clearBook = []() -> BasePage* { return new ClearBookPage(); };
    r.importPage = []() -> BasePage* { return new PlaceholderPage(QStringLiteral("import"), S::of().import_title()); };
    r.loginRecords = []() -> BasePage* { return new LoginRecordManagePage(); };
    r.securitySheet = [](QWidget* from, std::function<void(int)>) {
        gotoPage(from, new PlaceholderPage(QStringLiteral("security"), S::of().security_protect_title()));
    };
    r.securityProtectType = [] { return -1; };
    return r;
}
