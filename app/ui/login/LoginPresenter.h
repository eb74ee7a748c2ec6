#pragma once

#include "bean/User.h"
#include "core/json.h"
#include "core/platform/SignInKit.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// What the login screen shows for its presenter.
class ILoginView {
public:
    virtual ~ILoginView() = default;
    // The attempt ended without a login: the screen leaves its busy state.
    virtual void onLoginError() = 0;
    // A sign-in button on a desktop: the hint to bind an e-mail on the phone.
    virtual void showThirdLoginHint() = 0;
    // The named service no longer creates accounts through a bind.
    virtual void showNotSupportBindDialog(const QString& name) = 0;
    // A busy veil while a sign-in answer is checked by the server.
    virtual void showLoading() = 0;
    virtual void closeLoading() = 0;
};

// The steps every login method ends in once the server named a user and a
// token: hold them, load the new account's base data, commit and announce
// the login, then record how the user logged in.
namespace after_login {

// Holds user and token, loads the base data and, when that worked, commits
// the login ("account.change" true). When either is missing or the load
// failed, the identity held before comes back and nothing is stored.
QCoro::Task<bool> onPreLogin(std::optional<User> user, std::optional<QString> token);
// The categories of the current book (which alone decide), the client
// configuration when stale, and the visible books.
QCoro::Task<bool> loadInitData();
// Records the account typed (none for a sign-in service) and the login kind,
// and mirrors the user's switches the answer carries.
QCoro::Task<> onLoginSuccess(int platform, std::optional<Json> data, std::optional<QString> recordAccount);

// Loads the user's visible books from the server and saves them; its result
// is not examined. A hook, so the book screens can plug their own road in.
struct Hooks {
    std::function<QCoro::Task<>()> loadVisibleBooks;
    static Hooks& instance();
    static Hooks defaults();
};

}  // namespace after_login

// Login kinds as the server and the settings know them.
namespace login_kind {
constexpr int kPhone = 2;
constexpr int kWeibo = 3;
constexpr int kQQ = 5;
constexpr int kEmail = 6;
constexpr int kWeChat = 7;
}  // namespace login_kind

// The login screen's presenter: the password login, the checks of its
// fields and the sign-in services. Made with std::make_shared; a running
// login keeps it alive after the screen went.
class LoginPresenterImpl : public std::enable_shared_from_this<LoginPresenterImpl> {
public:
    explicit LoginPresenterImpl(ILoginView* view) : _view(view) {}
    ~LoginPresenterImpl();

    // The view is going away: no call reaches it any more, and the kit's
    // answers are no longer heard.
    void detach();

    // The field checks; the message to show, or nothing when the text passes.
    static std::optional<QString> checkAccount(const QString& text);
    static std::optional<QString> checkPassword(const QString& text);
    // E-mail when the account holds "@", else phone.
    static int loginKindFor(const QString& account);

    // The password login with the texts as typed (they are trimmed here);
    // the form has been checked.
    QCoro::Task<> gotoLogin(const QString& account, const QString& password);

    // Registers with the sign-in kit and listens to its answers; quietly
    // nothing where the kit has no services.
    void startSignInKit();
    bool weChatAvailable() const { return _weChatAvailable; }
    // False (after showing the hint) on a desktop, where no service is asked.
    bool beforeLoginByThird();
    void loginByWeiXin();
    void loginByQQ();
    void loginByWeiBo();
    // An answer of the kit.
    void onSignInAnswer(const SignInAnswer& answer);

private:
    static QCoro::Task<> _passwordLogin(std::shared_ptr<LoginPresenterImpl> self, QString account,
                                        QString password);
    static QCoro::Task<> _weChatLogin(std::shared_ptr<LoginPresenterImpl> self, QString code);
    static QCoro::Task<> _bindLogin(std::shared_ptr<LoginPresenterImpl> self, int platform, QString name,
                                    QString platformUserId, QString accessToken);
    void _onThirdLoginFailed(const QString& message, const QString& name) const;

    ILoginView* _view;
    bool _weChatAvailable = false;
    std::optional<int> _kitListener;
};
