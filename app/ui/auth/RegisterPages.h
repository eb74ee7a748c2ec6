#pragma once

#include "ui/auth/RegisterPresenter.h"
#include "ui/base/BasePage.h"

#include <memory>
#include <optional>

class ActivityIndicator;
class ProcessButton;
class QLabel;
class QLineEdit;
class QPushButton;

// The entry of registration, password reset and binding: the account and
// the verification code, tested here against the check value the server
// answered with the code.
class RegisterVerifyPage : public BasePage, public IRegisterVerifyView {
    Q_OBJECT
public:
    explicit RegisterVerifyPage(int mode, const QString& account = QString(), QWidget* parent = nullptr);
    ~RegisterVerifyPage() override;

    int mode() const { return _presenter->mode(); }
    RegisterVerifyPresenterImpl* presenter() const { return _presenter.get(); }

    // IRegisterVerifyView
    void onSendingChanged() override;
    void openRegisterInfo(const QString& account, const QString& code) override;
    void openSetPwd(int mode, const QString& account, const QString& code) override;
    void closeScreen() override;

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onEnd() override;
    void paintEvent(QPaintEvent* e) override;

private:
    QWidget* _buildForm(QWidget* parent, const QString& account);
    void _getVerifyCode();
    void _startRegister();
    void _showCannotGetCode();
    // The message of a blank account field, naming what the field asks for.
    QString _blankAccountText() const;

    std::shared_ptr<RegisterVerifyPresenterImpl> _presenter;
    QLineEdit* _account = nullptr;
    QLineEdit* _code = nullptr;
    QLabel* _accountError = nullptr;
    QLabel* _codeError = nullptr;
    QPushButton* _codeButton = nullptr;
    ActivityIndicator* _sending = nullptr;
    ProcessButton* _next = nullptr;
};

// The profile of a new account (avatar, nickname, password); it sends the
// registration.
class RegisterInfoPage : public BasePage, public IRegisterFormView {
    Q_OBJECT
public:
    RegisterInfoPage(QString account, QString code, QWidget* parent = nullptr);
    ~RegisterInfoPage() override;

    bool isBusy() const { return _busy; }
    const std::optional<QString>& avatar() const { return _avatar; }

    void onSubmitFailed() override;
    void closeScreen() override;

protected:
    void onStart() override;
    void onEnd() override;
    void paintEvent(QPaintEvent* e) override;

private:
    void _submitProfile();

    std::shared_ptr<RegisterFormPresenterImpl> _presenter;
    QString _accountText;
    QString _codeText;
    std::optional<QString> _avatar;
    QLineEdit* _name = nullptr;
    QLineEdit* _password = nullptr;
    QLabel* _nameError = nullptr;
    QLabel* _passwordError = nullptr;
    ProcessButton* _done = nullptr;
    bool _busy = false;
};

// A new password: mode 1 resets a forgotten one, mode 2 binds the account
// together with it.
class SetPwdPage : public BasePage, public IRegisterFormView {
    Q_OBJECT
public:
    SetPwdPage(int mode, QString account, QString code, QWidget* parent = nullptr);
    ~SetPwdPage() override;

    int mode() const { return _mode; }
    bool isBusy() const { return _busy; }

    void onSubmitFailed() override;
    void closeScreen() override;

protected:
    void onStart() override;
    void onEnd() override;

private:
    void _onNext();

    std::shared_ptr<RegisterFormPresenterImpl> _presenter;
    int _mode;
    QString _accountText;
    QString _codeText;
    QLineEdit* _password = nullptr;
    QLabel* _passwordError = nullptr;
    ProcessButton* _next = nullptr;
    bool _busy = false;
};
