#include "ui/login/LoginRoutes.h"

#include "generated/l10n.h"
#include "ui/home/PlaceholderPage.h"

LoginRoutes& LoginRoutes::instance() {
    static LoginRoutes routes = defaults();
    return routes;
}

LoginRoutes LoginRoutes::defaults() {
    LoginRoutes r;
    r.registerVerify = [](int mode, const QString& account) -> BasePage* {
        const QString title = mode == 1 ? S::of().login_forget_pwd() : S::of().register_account();
        return new PlaceholderPage(QStringLiteral("register_verify"), title,
                                   {{QStringLiteral("mode"), mode}, {QStringLiteral("account"), account}});
    };
    return r;
}
