/*
 * Takes a sign-up, a password reset or an account binding from the typed account to the finished
 * request. The verification presenter asks the server for a code, keeps the digest answered with
 * it and tests the typed code against that digest locally. It then hands the account and code to
 * the next screen, or binds directly. The form presenter sends the profile or the new password
 * together with that same code. Requests run as static coroutines holding a shared_ptr to their
 * presenter, and the view pointer is tested after a wait because detach() may have cleared it
 * meanwhile.
 */
#include "ui/auth/RegisterPresenter.h"

#include "account/AccountManager.h"
#include "account_settings.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/json.h"
#include "core/network/api/AccountAPI.h"
#include "core/network/parser/login_data.h"
#include "generated/l10n.h"
#include "ui/login/LoginPresenter.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QDebug>

QString verify_mode::accountWord(int mode) {
    switch (mode) {
    case kResetPassword: return QStringLiteral("账号");
    case kBindPhone: return QStringLiteral("手机号码");
    default: return QStringLiteral("邮箱");
    }
}

// Both binding modes fall to the default, so modes 0, 1, 2 and 3 give kinds 1, 2, 3 and 3. The two
// numberings differ and must not be swapped.
int RegisterVerifyPresenterImpl::codeKindFor(int mode) {
    switch (mode) {
    case verify_mode::kRegister: return 1;
    case verify_mode::kResetPassword: return 2;
    default: return 3;
    }
}

// indexOf answers -1 without an "@" and 0 for a leading one, so "abc" and "@abc" both fail while
// "a@" passes. It only tells the two kinds of account apart and does not validate an address.
bool RegisterVerifyPresenterImpl::looksLikeEmail(const QString& account) {
    return account.indexOf(QLatin1Char('@')) > 0;
}

// The account is part of the digest, so a code sent to one account does not match once another is
// typed. The order and the separator must stay as the server has them, or correct codes would be
// refused.
QString RegisterVerifyPresenterImpl::checkValueFor(const QString& account, const QString& code) {
    return functions::md5_encode(account + QString::fromUtf8(account_settings::kVerifyCodeSeparator) + code);
}

int RegisterVerifyPresenterImpl::resendWaitSeconds(const QString& account) const {
    if (!_lastSentMs || account != _lastSentAccount) return 0;
    // Sent at 100 000 and asked at 130 500, this gives 100 000 + 60 000 - 130 500 = 29 500 ms.
    const qint64 left = *_lastSentMs + kResendIntervalMs - Clock::nowMs();
    // A clock set back counts as time passed rather than a longer wait.
    if (left <= 0 || left > kResendIntervalMs) return 0;
    // Rounds up, so 29 500 ms gives 30 and a single remaining millisecond gives 1; a 0 therefore
    // always means that no wait is left.
    return static_cast<int>((left + 999) / 1000);
}

QCoro::Task<> RegisterVerifyPresenterImpl::getVerifyCode(QString accountText) {
    const QString account = accountText.trimmed();
    if (account.isEmpty()) {
        functions::toast(QStringLiteral("请输入") + verify_mode::accountWord(_mode));
        co_return;
    }
    // A tap during a running request or within the wait does nothing, without a toast. The wait is
    // looked up with the trimmed account because that is the form _requestCode stores.
    if (_sending || resendWaitSeconds(account) > 0) co_return;
    if (_mode == verify_mode::kBindEmail && !looksLikeEmail(account)) {
        functions::toast(S::of().email_is_wrong());
        co_return;
    }
    if (_mode == verify_mode::kBindPhone && looksLikeEmail(account)) {
        functions::toast(S::of().phone_is_wrong());
        co_return;
    }
    // Set before the request starts, so a second tap is turned away above. The old check value
    // goes too: an earlier code stops counting as soon as a new one is asked for, and a failed
    // request leaves none. The view is told only afterwards, since it reads both.
    _sending = true;
    _checkValue.reset();
    if (_view) _view->onSendingChanged();
    co_await _requestCode(shared_from_this(), account);
}

QCoro::Task<> RegisterVerifyPresenterImpl::_requestCode(std::shared_ptr<RegisterVerifyPresenterImpl> self,
                                                        QString account) {
    try {
        const APIResult result = co_await AccountAPI().getVerifyCode(account, codeKindFor(self->_mode));
        const auto* value = result.dataAs<QString>();
        // A success without a string in it counts as a failure: no check value is kept and no
        // resend wait starts, so the user may ask again at once.
        if (result.isSuccess() && value) {
            self->_checkValue = *value;
            self->_lastSentAccount = account;
            self->_lastSentMs = Clock::nowMs();
        }
    } catch (const std::exception& e) {
        qWarning() << "verification code request failed:" << e.what();
    }
    // Reached after a success, a refusal and a caught exception alike, so the code button comes
    // back in each case.
    self->_sending = false;
    if (self->_view) self->_view->onSendingChanged();
}

// Without a check value nothing matches, not even an empty code. The account is compared exactly
// as given, so callers pass it trimmed, as getVerifyCode did when it asked.
bool RegisterVerifyPresenterImpl::checkVerifyCode(const QString& account, const QString& code) const {
    return _checkValue && checkValueFor(account, code) == *_checkValue;
}

bool RegisterVerifyPresenterImpl::startNext(const QString& accountText, const QString& codeText) {
    const QString account = accountText.trimmed();
    const QString code = codeText.trimmed();
    if (!checkVerifyCode(account, code)) {
        functions::toast(QStringLiteral("验证码错误"));
        return false;
    }
    // The result speaks only of the code, so a detached view still gets true; there is just no
    // screen to open.
    if (!_view) return true;
    switch (_mode) {
    case verify_mode::kResetPassword: _view->openSetPwd(set_pwd_mode::kReset, account, code); break;
    case verify_mode::kRegister: _view->openRegisterInfo(account, code); break;
    default: {
        const auto& user = AccountManager::user();
        // An account that already has an e-mail or a phone is bound at once. One with neither goes
        // through the new-password screen first, and the binding is sent from there.
        const bool hasLogin = user && (!functions::textIsEmpty(user->email) || !functions::textIsEmpty(user->phone));
        if (hasLogin)
            unawaited(_bindAccount(shared_from_this(), account, code));
        else
            _view->openSetPwd(set_pwd_mode::kBindWithPassword, account, code);
    }
    }
    // A binding started above may still be running here; its outcome reaches the view through
    // closeScreen, not through this result.
    return true;
}

QCoro::Task<> RegisterVerifyPresenterImpl::_bindAccount(std::shared_ptr<RegisterVerifyPresenterImpl> self,
                                                        QString account, QString code) {
    try {
        // No password chosen: the account keeps the one it has.
        const QString uid = AccountManager::userId();
        const APIResult result = co_await AccountAPI().bindAccount(uid, account, code, QString());
        const auto* user = result.dataAs<User>();
        // A refused binding leaves the screen open, where the user can try again.
        if (!result.isSuccess() || !user) co_return;
        // The profile is the asker's: after a sign-out or another sign-in
        // meanwhile it is nobody's to store, and the screen just closes.
        bool stored = true;
        if (AccountManager::isSignedIn(uid)) stored = co_await AccountManager::updateInfo(*user);
        if (stored && self->_view) self->_view->closeScreen();
    } catch (const std::exception& e) {
        qWarning() << "binding failed:" << e.what();
    }
}

QString RegisterFormPresenterImpl::registrationRecord(const QString& name, const QString& passwordDigest,
                                                      const QString& code, const QString& account,
                                                      const std::optional<QString>& avatar) {
    Json record = Json::object();
    record["name"] = name.toStdString();
    record["gender"] = "1";
    record["pwd"] = passwordDigest.toStdString();
    record["code"] = code.toStdString();
    record["account"] = account.toStdString();
    // A missing avatar is written as null, so the record has the same six keys with or without a
    // picture.
    record["avatar"] = avatar ? Json(avatar->toStdString()) : Json(nullptr);
    return QString::fromStdString(jsonutil::dump(record));
}

// Not a coroutine itself: it moves the arguments into _register, whose frame owns them and the
// presenter until the request ends.
QCoro::Task<> RegisterFormPresenterImpl::submitRegistration(QString account, QString code, QString name,
                                                            QString password, std::optional<QString> avatar) {
    return _register(shared_from_this(), std::move(account), std::move(code), std::move(name), std::move(password),
                     std::move(avatar));
}

QCoro::Task<> RegisterFormPresenterImpl::_register(std::shared_ptr<RegisterFormPresenterImpl> self, QString account,
                                                   QString code, QString name, QString password,
                                                   std::optional<QString> avatar) {
    try {
        const QString record = registrationRecord(name.trimmed(), functions::md5_encode(password.trimmed()), code,
                                                  account, avatar);
        const APIResult result = co_await AccountAPI().register_(record);
        if (result.isSuccess()) {
            const auto* login = result.dataAs<LoginData>();
            // afterLogin runs only when onPreLogin accepted the user and token. The registration
            // counts as done either way: the account is remembered and the screen closes.
            if (login && AccountManager::onPreLogin(login->user, login->token)) co_await AccountManager::afterLogin();
            KV::saveSysString(QStringLiteral("login_account"), account);
            KV::saveSysInt(QStringLiteral("login_platform"), LoginPresenterImpl::loginKindFor(account));
            if (self->_view) self->_view->closeScreen();
            co_return;
        }
    } catch (const std::exception& e) {
        qWarning() << "registration failed:" << e.what();
    }
    if (self->_view) self->_view->onSubmitFailed();
}

QCoro::Task<> RegisterFormPresenterImpl::submitPassword(int mode, QString account, QString code, QString password) {
    return _password(shared_from_this(), mode, std::move(account), std::move(code), std::move(password));
}

QCoro::Task<> RegisterFormPresenterImpl::_password(std::shared_ptr<RegisterFormPresenterImpl> self, int mode,
                                                   QString account, QString code, QString password) {
    try {
        password = password.trimmed();
        if (mode == set_pwd_mode::kReset) {
            const APIResult result =
                co_await AccountAPI().resetPassword(account, functions::md5_encode(password), code);
            if (result.isSuccess()) {
                if (self->_view) self->_view->closeScreen();
                // Sent even when the view is gone, so listeners still learn that the password
                // changed.
                EventBus::eventBus().sendEvent(QStringLiteral("account.setpwd.success"));
                co_return;
            }
        } else {
            const QString uid = AccountManager::userId();
            const APIResult result = co_await AccountAPI().bindAccount(uid, account, code, password);
            const auto* user = result.dataAs<User>();
            // Stored only for the user who asked, as in _bindAccount.
            bool stored = result.isSuccess() && user;
            if (stored && AccountManager::isSignedIn(uid)) stored = co_await AccountManager::updateInfo(*user);
            if (stored) {
                if (self->_view) self->_view->closeScreen();
                co_return;
            }
        }
    } catch (const std::exception& e) {
        qWarning() << "new password failed:" << e.what();
    }
    // Refusals, a missing user, a failed store and caught exceptions all end here; the successful
    // paths have returned before.
    if (self->_view) self->_view->onSubmitFailed();
}
