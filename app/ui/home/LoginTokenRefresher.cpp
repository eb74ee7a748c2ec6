/*
 * Fetches a replacement login token and reports the end of the attempt to a view.
 * startRefreshToken hands a shared pointer to the static _run, which asks the hook and stores an
 * accepted token through AccountManager. The flags are set before the view is called, so the view
 * can read the outcome in its callback.
 */
#include "ui/home/LoginTokenRefresher.h"

#include "account/AccountManager.h"
#include "core/network/api/AccountAPI.h"

#include <QDebug>

namespace {

QCoro::Task<std::optional<QString>> requestTokenFromServer(QString userId) {
    const APIResult result = co_await AccountAPI().refreshToken(userId);
    if (!result.isSuccess()) co_return std::nullopt;
    // A success whose data is not a string counts as no token, just like a refusal.
    const QString* token = result.dataAs<QString>();
    co_return token ? std::optional<QString>(*token) : std::nullopt;
}

}  // namespace

LoginTokenRefresher::RequestToken& LoginTokenRefresher::requestHook() {
    static RequestToken hook = [](QString userId) { return requestTokenFromServer(userId); };
    return hook;
}

bool LoginTokenRefresher::needRefresh() {
    if (!AccountManager::isLogin()) return false;
    const auto& token = AccountManager::token();
    return !token || token->isEmpty();
}

QCoro::Task<> LoginTokenRefresher::startRefreshToken() { return _run(shared_from_this()); }

QCoro::Task<> LoginTokenRefresher::_run(std::shared_ptr<LoginTokenRefresher> self) {
    // A second call during a run ends here without a report; the flags belong to the run in
    // progress.
    if (self->_running) co_return;
    self->_failed = false;
    self->_running = true;
    bool stored = false;
    try {
        const auto& hook = requestHook();
        if (!hook) {
            qDebug() << "token refresh: no token request is set up";
        } else {
            const QString uid = AccountManager::userId();
            const quint64 session = AccountManager::session();
            const std::optional<QString> token = co_await hook(uid);
            // A token is the asking sign-in's: whoever signed in meanwhile,
            // the same user again included, keeps theirs.
            if (token && !token->isEmpty() && AccountManager::session() == session)
                stored = co_await AccountManager::refreshToken(token);
        }
    } catch (const std::exception& e) {
        // The stored flag is still false here, so an exception ends as failed.
        qWarning() << "token refresh failed:" << e.what();
    }
    // The owner may have ended meanwhile: it detaches before it goes.
    self->_running = false;
    self->_failed = !stored;
    if (self->_view) self->_view->onRefreshFinished();
}
