#pragma once

#include "bean/User.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The one place that knows who is logged in: the user and the login token,
// restored at start-up from the settings store ("u_account_data" and
// "u_actok_" + user id; the store file is readable by its owner only), stored
// after a login, dropped at logout. Login state changes are announced with
// "account.change" (payload: bool logged in), profile changes with
// "account.refresh". The token is never printed.
//
// Login runs in two steps: onPreLogin sets the new identity in memory so the
// login screen can load the user's data with it, afterLogin commits it. A
// login that never reaches afterLogin must call abandonLogin, which puts the
// previous user and token back, so no half-logged-in user stays in memory.
class AccountManager {
public:
    // Installs the settings store's user-key provider and restores the user
    // and token. Text that is not a stored user starts logged out.
    static std::optional<User> init();

    static const std::optional<User>& user() { return _user; }
    static const std::optional<QString>& token() { return _token; }
    static bool isLogin() { return _user.has_value(); }
    // The logged-in user's id; empty (not null) when logged out: a null text
    // is bound as SQL NULL and would match none of the bills recorded then.
    static QString userId() { return _user ? _user->id : QStringLiteral(""); }
    // Whether this user is the one logged in: what an answer asked for
    // someone is checked against before it is stored.
    static bool isSignedIn(const QString& uid) { return _user && _user->id == uid; }
    // Which sign-in the identity in memory belongs to: a new number at every
    // sign-in and sign-out (a login given up puts the previous one back).
    // Work begun for one sign-in checks it before it uses or stores what it
    // got: the same user, even the same token, may be back in another one.
    static quint64 session() { return _session; }
    // The global settings key that holds the user's login token.
    static QString tokenKeyOf(const QString& uid);

    // Sets the new user and token without storing them; false (and the
    // previous identity kept) when either is missing.
    static bool onPreLogin(const std::optional<User>& user, const std::optional<QString>& token);
    // Gives up a login begun with onPreLogin: the previous user and token
    // come back. Does nothing when no login is in progress.
    static void abandonLogin();
    // Commits the login: stores user and token, reloads the current book,
    // sends "account.change". When the disk refuses the user or token, says
    // so, abandons the login (the previous identity back, on the disk and in
    // memory) and answers false.
    static QCoro::Task<bool> afterLogin();

    // Replaces and stores the user; false for no user.
    static QCoro::Task<bool> updateInfo(const std::optional<User>& user, bool notify = true);
    // Replaces and stores the token of the logged-in user; when the disk
    // refuses it, says so, keeps the previous token and answers false.
    static QCoro::Task<bool> refreshToken(const std::optional<QString>& token);
    // True when logged in; otherwise a toast (default "请先登录") and false.
    static bool checkLogin(const std::optional<QString>& toastMsg = std::nullopt);
    // Clears the departing user's app lock, the switch caches, the
    // categories the server refused and the token, then drops the user,
    // reloads the book and sends "account.change" false. True when the disk
    // holds the sign-out; when it refused it, the user is signed out all the
    // same, is told, and the store writes the sign-out once the disk takes a
    // write (false).
    static bool onLogout();
    static void notifyLogin();

    // Tests: forget everything in memory.
    static void resetForTests();

private:
    static std::optional<QString> _readToken();
    static bool _saveToken(const std::optional<QString>& token);
    static bool _saveUserInfo(const std::optional<User>& user);
    static void _loginNotSaved();
    static void _notifyRefresh();
    static void _finishLogout();
    static void _beginSession() { _session = ++_sessionsBegun; }

    struct Identity {
        std::optional<User> user;
        std::optional<QString> token;
        quint64 session = 0;
    };

    static inline std::optional<User> _user;
    static inline std::optional<QString> _token;
    // The identity before onPreLogin, while a login is in progress.
    static inline std::optional<Identity> _beforeLogin;
    static inline quint64 _session = 0;
    static inline quint64 _sessionsBegun = 0;
};
