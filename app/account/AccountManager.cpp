#include "account/AccountManager.h"

#include "book/BookManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/json_parse.h"
#include "core/auth/local_auth.h"
#include "core/sync/category_upload.h"
#include "generated/l10n.h"
#include "utils/functions.h"

#include <QDebug>
#include <utility>

namespace {
const QString kUserKey = QStringLiteral("u_account_data");
const QString kTokenPrefix = QStringLiteral("u_actok_");
}  // namespace

std::optional<User> AccountManager::init() {
    KV::setUserIdProvider([] { return userId(); });
    try {
        const auto text = KV::getSysString(kUserKey);
        if (!text || text->isEmpty()) return std::nullopt;
        const Json json = jsonutil::parseGuarded(text->toStdString());
        if (json.is_null()) return std::nullopt;
        if (!json.is_object()) throw std::runtime_error("the stored user is not a JSON object");
        _user = User::fromJson(json);
        _token = _readToken();
    } catch (const std::exception& e) {
        qDebug() << "Account init error:" << e.what();
    }
    return _user;
}

bool AccountManager::onPreLogin(const std::optional<User>& user, const std::optional<QString>& token) {
    if (!_beforeLogin) _beforeLogin = Identity{_user, _token, _session};
    _beginSession();
    _user = user;
    _token = token;
    // Switch caches read for the previous identity must not leak into this one.
    UserApiConfigs::resetUserCaches();
    if (user && token) return true;
    abandonLogin();
    return false;
}

void AccountManager::abandonLogin() {
    if (!_beforeLogin) return;
    _user = _beforeLogin->user;
    _token = _beforeLogin->token;
    _session = _beforeLogin->session;
    _beforeLogin.reset();
    UserApiConfigs::resetUserCaches();
}

QCoro::Task<bool> AccountManager::afterLogin() {
    {
        KV::WriteThrough onDisk;
        _saveUserInfo(_user);
        _saveToken(_token);
        if (!onDisk.commit()) {
            // Not on the disk, so not logged in: the next start would not
            // know this user, and neither does this run.
            qWarning() << "login: the user and token were not saved";
            abandonLogin();
            _loginNotSaved();
            co_return false;
        }
    }
    _beforeLogin.reset();
    BookManager::init();
    notifyLogin();
    co_return true;
}

QCoro::Task<bool> AccountManager::updateInfo(const std::optional<User>& user, bool notify) {
    if (!user) co_return false;
    _user = user;
    _saveUserInfo(_user);
    if (notify) _notifyRefresh();
    co_return true;
}

QCoro::Task<bool> AccountManager::refreshToken(const std::optional<QString>& token) {
    KV::WriteThrough onDisk;
    const std::optional<QString> before = std::exchange(_token, token);
    _saveToken(_token);
    if (!onDisk.commit()) {
        qWarning() << "login: the new token was not saved";
        _token = before;
        _loginNotSaved();
        co_return false;
    }
    co_return true;
}

bool AccountManager::checkLogin(const std::optional<QString>& toastMsg) {
    if (_user) return true;
    functions::toast(toastMsg.value_or(QStringLiteral("请先登录")));
    return false;
}

bool AccountManager::onLogout() {
    {
        // The lock, the token and the user leave the disk together, at once.
        const KV::WriteThrough onDisk;
        _beforeLogin.reset();
        // The lock and token keys are the departing user's: the user stays set
        // until these writes are done.
        local_auth::saveSecurityType(-1);
        UserApiConfigs::resetUserCaches();
        // A category the server refused (perhaps only while busy) is offered
        // again at the user's next sign-in.
        category_upload::forgetRefusals(userId());
        _token.reset();
        // The store changes memory at once, so the token key is gone here and
        // listeners of "account.change" already read the logged-out store.
        _saveToken(std::nullopt);
        _finishLogout();
    }
    // The scope's end wrote it. A sign-out the disk refused stays in force
    // for this run and pending in the store, which writes it at the next
    // write, flush or the quit the disk takes; until then the next start
    // would sign the user in again, so the user is told.
    if (KV::flush()) return true;
    qWarning() << "logout: the sign-out was not saved; it is written once the disk takes it";
    functions::toastHeld(S::of().logout_save_failed());
    return false;
}

void AccountManager::_finishLogout() {
    _beginSession();
    _user.reset();
    BookManager::init();
    _saveUserInfo(std::nullopt);
    notifyLogin();
}

void AccountManager::notifyLogin() { EventBus::eventBus().sendEvent(QStringLiteral("account.change"), _user.has_value()); }

void AccountManager::resetForTests() {
    _user.reset();
    _token.reset();
    _beforeLogin.reset();
    _beginSession();
}

QString AccountManager::tokenKeyOf(const QString& uid) { return kTokenPrefix + uid; }

std::optional<QString> AccountManager::_readToken() {
    if (!_user) return std::nullopt;
    return KV::getSysString(kTokenPrefix + _user->id);
}

bool AccountManager::_saveToken(const std::optional<QString>& token) {
    if (!_user) return false;
    const KV::WriteThrough onDisk;
    return KV::saveSysString(kTokenPrefix + _user->id, token);
}

bool AccountManager::_saveUserInfo(const std::optional<User>& user) {
    const KV::WriteThrough onDisk;
    if (!user) return KV::removeSys(kUserKey);
    return KV::saveSysString(kUserKey, jsonutil::dumpQ(user->toJson()));
}

void AccountManager::_loginNotSaved() { functions::toastHeld(S::of().login_save_failed()); }

void AccountManager::_notifyRefresh() {
    EventBus::eventBus().sendEvent(QStringLiteral("account.refresh"), _user.has_value());
}
