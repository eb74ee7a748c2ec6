#include "ui/home/LoginTokenRefresher.h"

#include "account/AccountManager.h"

#include <QDebug>

LoginTokenRefresher::RequestToken& LoginTokenRefresher::requestHook() {
    static RequestToken hook;
    return hook;
}

bool LoginTokenRefresher::needRefresh() {
    if (!AccountManager::isLogin()) return false;
    const auto& token = AccountManager::token();
    return !token || token->isEmpty();
}

QCoro::Task<> LoginTokenRefresher::startRefreshToken() { return _run(shared_from_this()); }

QCoro::Task<> LoginTokenRefresher::_run(std::shared_ptr<LoginTokenRefresher> self) {
    if (self->_running) co_return;
    self->_failed = false;
    self->_running = true;
    bool stored = false;
    try {
        const auto& hook = requestHook();
        if (!hook) {
            qDebug() << "token refresh: no token request is set up";
        } else {
            const std::optional<QString> token = co_await hook(AccountManager::userId());
            if (token && !token->isEmpty()) stored = co_await AccountManager::refreshToken(token);
        }
    } catch (const std::exception& e) {
        qWarning() << "token refresh failed:" << e.what();
    }
    // The owner may have ended meanwhile: it detaches before it goes.
    self->_running = false;
    self->_failed = !stored;
    if (self->_view) self->_view->onRefreshFinished();
}
