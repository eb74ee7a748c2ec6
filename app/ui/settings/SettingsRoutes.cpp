/*
 * Fills the table of factories through which the settings list opens screens of other folders. The
 * table is one shared object, created from the defaults on first use.
 */
#include "ui/settings/SettingsRoutes.h"

#include "core/auth/local_auth.h"
#include "ui/account/LoginRecordManagePage.h"
#include "ui/auth/lock/SecurityProtectOptionSheet.h"
#include "ui/base/base.h"
#include "ui/book/clear/ClearBookPage.h"
#include "ui/import/ImportPage.h"

SettingsRoutes& SettingsRoutes::instance() {
    // The reference handed out is mutable, so a factory replaced through it stays replaced for
    // later callers.
    static SettingsRoutes routes = defaults();
    return routes;
}

SettingsRoutes SettingsRoutes::defaults() {
    SettingsRoutes r;
    r.clearBook = []() -> BasePage* { return new ClearBookPage(); };
    r.importPage = []() -> BasePage* { return new ImportPage(); };
    r.loginRecords = []() -> BasePage* { return new LoginRecordManagePage(); };
    r.securitySheet = [](QWidget* from, std::function<void(int)> onChosen) {
        SecurityProtectOptionSheet::show(from, std::move(onChosen));
    };
    r.securityProtectType = [] { return local_auth::getSecurityProtectType(); };
    return r;
}
