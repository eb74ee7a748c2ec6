/*
 * Supplies the login screen's verification page factory from one shared, replaceable table that
 * starts with the defaults.
 */
#include "ui/login/LoginRoutes.h"

#include "ui/auth/RegisterPages.h"

LoginRoutes& LoginRoutes::instance() {
    static LoginRoutes routes = defaults();
    return routes;
}

LoginRoutes LoginRoutes::defaults() {
    LoginRoutes r;
    r.registerVerify = [](int mode, const QString& account) -> BasePage* { return new RegisterVerifyPage(mode, account); };
    return r;
}
