#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

// The verification screen's modes.
namespace verify_mode {
constexpr int kRegister = 0;
constexpr int kResetPassword = 1;
constexpr int kBindPhone = 2;
constexpr int kBindEmail = 3;

// What the account field asks for, as its messages name it: the e-mail
// address to register or bind, the phone number to bind, or either (an
// account) to find a password; the field's label says the same.
QString accountWord(int mode);
}  // namespace verify_mode

// The new-password screen's modes.
namespace set_pwd_mode {
constexpr int kReset = 1;
constexpr int kBindWithPassword = 2;
}  // namespace set_pwd_mode

// What the verification screen shows for its presenter.
class IRegisterVerifyView {
public:
    virtual ~IRegisterVerifyView() = default;
    // A code request started or ended; the next button follows hasCheckValue.
    virtual void onSendingChanged() = 0;
    virtual void openRegisterInfo(const QString& account, const QString& code) = 0;
    // Mode 1 stacks the new-password screen above; mode 2 (binding with a
    // password) puts it in the verification screen's place.
    virtual void openSetPwd(int mode, const QString& account, const QString& code) = 0;
    virtual void closeScreen() = 0;
};

// What the profile and new-password screens show for their presenters.
class IRegisterFormView {
public:
    virtual ~IRegisterFormView() = default;
    // The request failed: the button takes taps again.
    virtual void onSubmitFailed() = 0;
    virtual void closeScreen() = 0;
};

// The verification screen's logic: asking for a code, testing the typed code
// against the check value the server answered, and what follows a correct
// code. Made with std::make_shared; a running request keeps it alive after
// the screen went, and detach() silences it.
class RegisterVerifyPresenterImpl : public std::enable_shared_from_this<RegisterVerifyPresenterImpl> {
public:
    // After a code went out, further taps for the same account send nothing
    // for this long, so a user cannot flood an inbox or a phone.
    static constexpr qint64 kResendIntervalMs = 60'000;

    RegisterVerifyPresenterImpl(IRegisterVerifyView* view, int mode) : _view(view), _mode(mode) {}
    void detach() { _view = nullptr; }

    int mode() const { return _mode; }
    // The code kind the server knows: 1 registration, 2 reset, 3 binding.
    static int codeKindFor(int mode);
    // An e-mail address has its first "@" after its first character.
    static bool looksLikeEmail(const QString& account);
    // The digest the server answers for a code sent to the account.
    static QString checkValueFor(const QString& account, const QString& code);

    bool isSending() const { return _sending; }
    bool hasCheckValue() const { return _checkValue.has_value(); }
    // Seconds until another code may go to the account; 0 when it may now.
    int resendWaitSeconds(const QString& account) const;

    // The code button with the account as typed.
    QCoro::Task<> getVerifyCode(QString accountText);
    // True when the code matches the last check value for this account.
    bool checkVerifyCode(const QString& account, const QString& code) const;
    // The next button once the fields passed their checks: false (after the
    // toast) when the code is wrong.
    bool startNext(const QString& accountText, const QString& codeText);

private:
    static QCoro::Task<> _requestCode(std::shared_ptr<RegisterVerifyPresenterImpl> self, QString account);
    static QCoro::Task<> _bindAccount(std::shared_ptr<RegisterVerifyPresenterImpl> self, QString account, QString code);

    IRegisterVerifyView* _view;
    int _mode;
    bool _sending = false;
    std::optional<QString> _checkValue;
    QString _lastSentAccount;
    std::optional<qint64> _lastSentMs;
};

// The registration with the profile, and the new password (reset or binding
// with a password). Same lifetime rules as above.
class RegisterFormPresenterImpl : public std::enable_shared_from_this<RegisterFormPresenterImpl> {
public:
    explicit RegisterFormPresenterImpl(IRegisterFormView* view) : _view(view) {}
    void detach() { _view = nullptr; }

    // The registration record: name, gender, password digest, code, account
    // and avatar, in the order the server reads them.
    static QString registrationRecord(const QString& name, const QString& passwordDigest, const QString& code,
                                      const QString& account, const std::optional<QString>& avatar);

    // Texts as typed; the form has been checked.
    QCoro::Task<> submitRegistration(QString account, QString code, QString name, QString password,
                                     std::optional<QString> avatar);
    // Mode 1 resets the password, mode 2 binds the account with it.
    QCoro::Task<> submitPassword(int mode, QString account, QString code, QString password);

private:
    static QCoro::Task<> _register(std::shared_ptr<RegisterFormPresenterImpl> self, QString account, QString code,
                                   QString name, QString password, std::optional<QString> avatar);
    static QCoro::Task<> _password(std::shared_ptr<RegisterFormPresenterImpl> self, int mode, QString account,
                                   QString code, QString password);

    IRegisterFormView* _view;
};
