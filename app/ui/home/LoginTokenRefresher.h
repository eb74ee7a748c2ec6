#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The view the login-token refresher reports to.
class ITokenRefreshView {
public:
    virtual ~ITokenRefreshView() = default;
    // A refresh attempt has ended (the token may or may not be there now).
    virtual void onRefreshFinished() = 0;
};

// Gets a new login token for a logged-in user whose stored token is empty,
// through the account area's token operation (a hook, so tests can stand
// in for the server). An unset hook, a refusal and a request that throws
// all count as not refreshed.
// Made with std::make_shared: a running refresh keeps its refresher alive.
class LoginTokenRefresher : public std::enable_shared_from_this<LoginTokenRefresher> {
public:
    // Asks the server for a new token of the user; nothing when refused.
    using RequestToken = std::function<QCoro::Task<std::optional<QString>>(QString userId)>;
    static RequestToken& requestHook();

    explicit LoginTokenRefresher(ITokenRefreshView* view) : _view(view) {}

    // A user is logged in and the stored token is missing or empty.
    static bool needRefresh();
    // Ignored while running. Stores a token the server gives while the
    // sign-in that asked is still in force, then reports to the view (when
    // it still exists) with the failed flag set when none was stored.
    QCoro::Task<> startRefreshToken();

    bool isRunning() const { return _running; }
    bool isFailed() const { return _failed; }
    // The view is going away: no report reaches it any more.
    void detach() { _view = nullptr; }

private:
    static QCoro::Task<> _run(std::shared_ptr<LoginTokenRefresher> self);

    ITokenRefreshView* _view;
    bool _running = false;
    bool _failed = false;
};
