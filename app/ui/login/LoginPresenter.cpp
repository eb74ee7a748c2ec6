/*
 * Runs the password, WeChat, QQ and Weibo logins as coroutines that meet in
 * after_login::onPreLogin, which holds the new identity, loads its base data and then commits or
 * abandons it. A password login asks the server directly; a service login first asks the sign-in
 * kit, whose answer returns through a listener to onSignInAnswer and starts the server request
 * there. Each login coroutine owns a shared_ptr to the presenter, but the view can vanish during a
 * wait, so the view pointer is tested before each use. How the user logged in is recorded after
 * the commit.
 */
#include "ui/login/LoginPresenter.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/UserApiConfigs.h"
#include "core/KV.h"
#include "core/network/api/AccountAPI.h"
#include "core/network/api/CategoryAPI.h"
#include "core/network/api_request_helper.h"
#include "core/network/parser/login_data.h"
#include "database/CategoryDao.h"
#include "generated/l10n.h"
#include "ui/book/list/BookListPresenterImpl.h"
#include "ui/home/HomeStartup.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QDebug>
#include <vector>

namespace login_detail {

const QString kLoginAccountKey = QStringLiteral("login_account");
const QString kLoginPlatformKey = QStringLiteral("login_platform");
constexpr qsizetype kPasswordMin = 6;
constexpr qsizetype kPasswordMax = 20;
// The inner code of a bind the server no longer turns into a new account.
constexpr int kBindNotSupported = 40007;
constexpr int kInnerError = 8888;

// The book list's own road: the books and their members stored in one
// transaction, stamped, and the current book compared with the answer.
QCoro::Task<> loadVisibleBooksFromServer() {
    // The list presenter lives in this coroutine's frame, so it lasts until the awaited load has
    // finished.
    BookListPresenterImpl presenter;
    co_await presenter.loadFromAPI(1);
}

// The book's stored categories give way to the server's in one
// transaction (those a stored bill uses stay); an empty answer leaves them
// alone.
bool replaceBookCategories(const std::vector<Category>& list, const QString& userId, qint64 bookId) {
    // An empty list counts as success, so the caller logs no warning about it.
    if (list.empty()) return true;
    QList<Category> flat;
    for (const Category& c : list) {
        flat.append(c);
        // Each parent is followed directly by its children: a parent A with a1 and a2, then B,
        // becomes A, a1, a2, B.
        if (c.isParent() && c.subList) flat.append(*c.subList);
    }
    return CategoryDao().replaceBookCategories(userId, bookId, std::nullopt, flat);
}

}  // namespace login_detail

namespace after_login {

// The shared hooks start as the defaults and are returned by reference, so a function assigned
// here is used by later logins. defaults() builds a fresh set and leaves the shared one alone.
Hooks& Hooks::instance() {
    static Hooks hooks = defaults();
    return hooks;
}

Hooks Hooks::defaults() {
    Hooks h;
    h.loadVisibleBooks = [] { return login_detail::loadVisibleBooksFromServer(); };
    return h;
}

// Loads categories, client configuration and books one after the other for the identity now held.
// An exception from any of the three is logged and ends as false, which makes onPreLogin abandon
// the login.
QCoro::Task<bool> loadInitData() {
    // The user being logged in. A sign-out or another login while the data
    // loads ends this login: nothing more is stored for it.
    const QString uid = AccountManager::userId();
    try {
        const qint64 bookId = BookManager::bookManager().getCurrentBookId();
        const APIResult result = co_await CategoryAPI().list(uid, bookId, -1);
        // The user is compared after the wait and before anything is stored, so an answer that
        // arrives after a sign-out does not write categories for a user who has left.
        if (!result.isSuccess() || !AccountManager::isSignedIn(uid)) co_return false;
        // A successful answer without a list is treated as an empty one, which leaves the stored
        // categories as they are. A failed save is just logged and the login goes on.
        const auto* list = result.dataAs<std::vector<Category>>();
        if (!login_detail::replaceBookCategories(list ? *list : std::vector<Category>(), uid, bookId))
            qWarning() << "login: the categories were not saved";
        co_await home_startup::refresh_client_configs(false);
        if (const auto& books = Hooks::instance().loadVisibleBooks) co_await books();
    } catch (const std::exception& e) {
        qWarning() << "login: the base data did not load:" << e.what();
        co_return false;
    }
    // The configuration and book loads waited too, so the user is checked once more before the
    // login may be committed.
    co_return AccountManager::isSignedIn(uid);
}

// The order is hold, load, commit. Loading needs the held identity for its requests, and it comes
// before the commit because the commit announces the login to screens that then look for the data.
QCoro::Task<bool> onPreLogin(std::optional<User> user, std::optional<QString> token) {
    if (!AccountManager::onPreLogin(user, token)) co_return false;
    const bool loaded = co_await loadInitData();
    // A login that is not committed must not leave its user behind: requests
    // and screens would run as someone who never logged in.
    if (!loaded) {
        AccountManager::abandonLogin();
        co_return false;
    }
    // A login the disk refused was abandoned there and said so.
    co_return co_await AccountManager::afterLogin();
}

// Contains no wait, so it runs to its end at the call. Callers start it after onPreLogin returned
// true, which keeps a failed attempt from changing the recorded account or platform.
QCoro::Task<> onLoginSuccess(int platform, std::optional<Json> data, std::optional<QString> recordAccount) {
    KV::saveSysString(login_detail::kLoginAccountKey, recordAccount);
    KV::saveSysInt(login_detail::kLoginPlatformKey, platform);
    // Each test guards the next: an answer that is missing, is no object or lacks "userconfigs"
    // leaves the saved switches untouched.
    if (data && data->is_object() && data->contains("userconfigs")) UserApiConfigs::saveConfigs(data->at("userconfigs"));
    co_return;
}

}  // namespace after_login

LoginPresenterImpl::~LoginPresenterImpl() { detach(); }

// Can be called repeatedly: the listener id is reset after its removal, so a second call finds
// nothing to remove. A running login is not cancelled; it finishes without a view.
void LoginPresenterImpl::detach() {
    _view = nullptr;
    if (_kitListener) SignInKit::instance().removeListener(*_kitListener);
    _kitListener.reset();
}

// Rejects blank text, including text of spaces alone. The form of an address or number is not
// checked here.
std::optional<QString> LoginPresenterImpl::checkAccount(const QString& text) {
    if (text.trimmed().isEmpty()) return QStringLiteral("账号不能为空");
    return std::nullopt;
}

// Measures the trimmed text, which is also what gotoLogin sends. Both limits are inclusive: "
// 12345 " counts as 5 and is too short, 6 and 20 pass, 21 is too long.
std::optional<QString> LoginPresenterImpl::checkPassword(const QString& text) {
    const qsizetype length = text.trimmed().size();
    if (length < login_detail::kPasswordMin) return S::of().input_password_too_short();
    if (length > login_detail::kPasswordMax) return S::of().input_password_too_long();
    return std::nullopt;
}

// The result goes into the recorded platform after a login; the login request itself does not
// carry it.
int LoginPresenterImpl::loginKindFor(const QString& account) {
    return account.contains(QLatin1Char('@')) ? login_kind::kEmail : login_kind::kPhone;
}

// Passes the work to a static coroutine that takes its arguments by value. The page hands in
// temporary strings, and references to them would dangle after the first wait; the shared_ptr
// keeps the presenter alive for the same time.
QCoro::Task<> LoginPresenterImpl::gotoLogin(const QString& account, const QString& password) {
    return _passwordLogin(shared_from_this(), account, password);
}

QCoro::Task<> LoginPresenterImpl::_passwordLogin(std::shared_ptr<LoginPresenterImpl> self, QString account,
                                                 QString password) {
    try {
        account = account.trimmed();
        const APIResult result = co_await AccountAPI().login(account, password.trimmed());
        const auto* login = result.dataAs<LoginData>();
        // The chain stops at the first failure, so onPreLogin runs just for a successful answer
        // that carries login data. Every other outcome falls through to onLoginError below.
        if (result.isSuccess() && login && co_await after_login::onPreLogin(login->user, login->token)) {
            // The view is not told about success; the announced login closes the page.
            unawaited(after_login::onLoginSuccess(loginKindFor(account), result.json, account));
            co_return;
        }
    } catch (const std::exception& e) {
        qWarning() << "login failed:" << e.what();
    }
    if (self->_view) self->_view->onLoginError();
}

void LoginPresenterImpl::startSignInKit() {
    SignInKit& kit = SignInKit::instance();
    // Where the services exist at all, the buttons follow what the kit finds;
    // desktops keep every button and answer them with the hint.
    const bool phone = !DeviceUtils::isPCDevice();
    kit.registerApp(SignInService::Weibo);
    if (phone) {
        kit.registerApp(SignInService::WeChat);
        _weChatAvailable = kit.isInstalled(SignInService::WeChat);
    } else {
        // Counts as available on a desktop so that the button is shown and a tap reaches the hint,
        // not the toast about a missing WeChat.
        _weChatAvailable = true;
    }
    kit.registerApp(SignInService::QQ);
    // The kit is a shared instance that keeps the listener. A strong pointer in it would keep the
    // presenter alive as long as the listener stayed registered; the weak one lets it go, and a
    // late answer is dropped.
    std::weak_ptr<LoginPresenterImpl> weak = weak_from_this();
    // The stored id keeps a second start from adding a second listener, which would handle each
    // answer twice.
    if (!_kitListener)
        _kitListener = kit.addListener([weak](const SignInAnswer& answer) {
            if (auto self = weak.lock()) self->onSignInAnswer(answer);
        });
}

bool LoginPresenterImpl::beforeLoginByThird() {
    if (!DeviceUtils::isPCDevice()) return true;
    if (_view) _view->showThirdLoginHint();
    return false;
}

void LoginPresenterImpl::loginByWeiXin() {
    if (!_weChatAvailable) {
        functions::toast(S::of().login_failed_without_wechat());
        return;
    }
    if (beforeLoginByThird())
        SignInKit::instance().authorize(SignInService::WeChat, QStringLiteral("snsapi_userinfo"), QStringLiteral("auth"));
}

void LoginPresenterImpl::loginByQQ() {
    if (!beforeLoginByThird()) return;
    // A false return is reported at once as a failed login. An authorization that did start
    // reports later through onSignInAnswer.
    if (!SignInKit::instance().authorize(SignInService::QQ, QStringLiteral("get_simple_userinfo"), QString()))
        _onThirdLoginFailed(QString(), QStringLiteral("QQ"));
}

void LoginPresenterImpl::loginByWeiBo() {
    if (beforeLoginByThird()) SignInKit::instance().authorize(SignInService::Weibo, QString(), QString());
}

void LoginPresenterImpl::onSignInAnswer(const SignInAnswer& answer) {
    if (!answer.isAuthAnswer) return;
    switch (answer.service) {
    case SignInService::WeChat:
        // Refusals and cancellations pass without a word.
        if (answer.errorCode == 0 && answer.code) unawaited(_weChatLogin(shared_from_this(), *answer.code));
        return;
    case SignInService::QQ:
        qDebug() << "QQ answer: result" << answer.errorCode;
        // A zero error code is not enough: unless tokenExpired equals false, the answer counts as
        // a failed login.
        if (answer.errorCode == 0 && answer.tokenExpired == false)
            unawaited(_bindLogin(shared_from_this(), login_kind::kQQ, QStringLiteral("QQ"), answer.userId.value_or(QString()),
                                 answer.accessToken.value_or(QString())));
        else
            _onThirdLoginFailed(QString(), QStringLiteral("QQ"));
        return;
    case SignInService::Weibo:
        qDebug() << "Weibo answer: error" << answer.errorCode;
        // Weibo has three outcomes: 0 goes on to the bind request, -1 is a cancellation with its
        // own toast, and any other code shows the general failure.
        if (answer.errorCode == 0)
            unawaited(_bindLogin(shared_from_this(), login_kind::kWeibo, S::of().platform_weibo(),
                                 answer.userId.value_or(QString()), answer.accessToken.value_or(QString())));
        else if (answer.errorCode == -1)
            functions::toast(QStringLiteral("微博登录取消"));
        else
            _onThirdLoginFailed(QString(), S::of().platform_weibo());
        return;
    }
}

QCoro::Task<> LoginPresenterImpl::_weChatLogin(std::shared_ptr<LoginPresenterImpl> self, QString code) {
    if (self->_view) self->_view->showLoading();
    try {
        const APIResult result = co_await AccountAPI().loginByWX(code);
        // The veil closes as soon as the server has answered, before the base data loads.
        if (self->_view) self->_view->closeLoading();
        const auto* login = result.dataAs<LoginData>();
        if (result.isSuccess() && login && co_await after_login::onPreLogin(login->user, login->token)) {
            unawaited(after_login::onLoginSuccess(login_kind::kWeChat, result.json, std::nullopt));
            co_return;
        }
    } catch (const std::exception& e) {
        qWarning() << "WeChat login failed:" << e.what();
    }
    // Covers the case where the request threw before the close above was reached; otherwise it
    // finds nothing left to close.
    if (self->_view) self->_view->closeLoading();
    self->_onThirdLoginFailed(QString(), QStringLiteral("微信"));
}

QCoro::Task<> LoginPresenterImpl::_bindLogin(std::shared_ptr<LoginPresenterImpl> self, int platform, QString name,
                                             QString platformUserId, QString accessToken) {
    // The error handler is moved into the request, so it holds a weak pointer and does not prolong
    // the presenter's life by itself.
    std::weak_ptr<LoginPresenterImpl> weak = self;
    OnRequestError onError = buildOnRequestErrorWithExtraMsg(login_detail::kBindNotSupported, [weak, name](const QString&) {
        auto presenter = weak.lock();
        if (presenter && presenter->_view) presenter->_view->showNotSupportBindDialog(name);
    });
    // Declared outside the try block because it is read after it. If the request throws, it stays
    // empty, and an empty optional differs from 8888, so the failure toast still appears. The same
    // toast follows a successful bind whose base data did not load.
    std::optional<int> ec;
    try {
        const APIResult result = co_await AccountAPI().bind(platform, platformUserId, accessToken, std::move(onError));
        ec = result.ec;
        const auto* login = result.dataAs<LoginData>();
        if (result.isSuccess() && login && co_await after_login::onPreLogin(login->user, login->token)) {
            unawaited(after_login::onLoginSuccess(platform, result.json, std::nullopt));
            co_return;
        }
    } catch (const std::exception& e) {
        qWarning() << "sign-in bind failed:" << e.what();
    }
    // For 8888 the hook's dialog or the request layer's toast has spoken.
    if (ec != login_detail::kInnerError) self->_onThirdLoginFailed(QString(), name);
}

// A given message wins over the general text. An empty message with the name "QQ" gives "QQ
// 登录失败，请稍后重试".
void LoginPresenterImpl::_onThirdLoginFailed(const QString& message, const QString& name) const {
    functions::toast(!message.isEmpty() ? message : name + QStringLiteral(" 登录失败，请稍后重试"));
}
