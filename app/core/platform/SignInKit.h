#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// The sign-in services of the phone builds, reached through one small kit.
// Linux has none of them: its kit reports every service as unsupported, and
// the login screen never asks it for an authorisation on a desktop.
enum class SignInService { WeChat, QQ, Weibo };

// One answer a service delivers after an authorisation request. Fields a
// service does not fill stay empty.
struct SignInAnswer {
    SignInService service = SignInService::WeChat;
    // An authorisation (or login) answer; sharing results and the like are not.
    bool isAuthAnswer = true;
    // 0 granted; Weibo -1: cancelled by the user; QQ: its result code.
    int errorCode = 0;
    std::optional<QString> code;         // WeChat authorisation code
    std::optional<QString> userId;       // QQ openid, Weibo user id
    std::optional<QString> accessToken;  // QQ, Weibo
    // QQ: whether the kit reports the token as expired; unknown when empty.
    std::optional<bool> tokenExpired;
    QString message;
};

class SignInKit {
public:
    using Listener = std::function<void(const SignInAnswer&)>;

    virtual ~SignInKit() = default;

    // Registers the application with the service; false where the service
    // is not there (the caller goes on quietly).
    virtual bool registerApp(SignInService service) = 0;
    virtual bool isInstalled(SignInService service) const = 0;
    // Asks the service for an authorisation; its answer reaches the
    // listeners. False when the service cannot be asked.
    virtual bool authorize(SignInService service, const QString& scope, const QString& state) = 0;

    // Answers of every service go to the listener until it is removed.
    virtual int addListener(Listener listener) = 0;
    virtual void removeListener(int id) = 0;

    // The process's kit; the unsupported kit until one is installed.
    static SignInKit& instance();
    // Installs a kit (tests); nullptr puts the unsupported kit back.
    static void install(std::shared_ptr<SignInKit> kit);
};

// The kit of platforms without any of the services: nothing registers,
// nothing is installed, no authorisation is ever started.
class UnsupportedSignInKit : public SignInKit {
public:
    bool registerApp(SignInService) override { return false; }
    bool isInstalled(SignInService) const override { return false; }
    bool authorize(SignInService, const QString&, const QString&) override { return false; }
    int addListener(Listener) override { return 0; }
    void removeListener(int) override {}
};
