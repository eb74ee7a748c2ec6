#pragma once

#include "ui/base/BasePage.h"
#include "ui/login/LoginPresenter.h"

#include <QList>
#include <QPointer>
#include <memory>

class OverlayRoute;
class ProcessButton;
class QHBoxLayout;
class QLabel;
class QLineEdit;

// The screen through which a logged-out user logs in: account and password,
// the doors to registration and password reset, and the sign-in services.
// It closes itself once a login has been announced.
class LoginPage : public BasePage, public ILoginView {
    Q_OBJECT
public:
    explicit LoginPage(QWidget* parent = nullptr);
    ~LoginPage() override;

    bool isBusy() const { return _busy; }
    LoginPresenterImpl* presenter() const { return _presenter.get(); }

    // ILoginView
    void onLoginError() override;
    void showThirdLoginHint() override;
    void showNotSupportBindDialog(const QString& name) override;
    void showLoading() override;
    void closeLoading() override;

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onEnd() override;
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* _buildColumn(QWidget* parent);
    QWidget* _buildForm(QWidget* parent);
    QWidget* _buildThirdLogin(QWidget* parent);
    // Checks both fields and shows their messages; false when one fails.
    bool _validate();
    void _gotoLogin();
    void _showTips(const QString& message);
    // One greeting line on a small phone, two elsewhere.
    void _updateGreeting();

    std::shared_ptr<LoginPresenterImpl> _presenter;
    QLineEdit* _account = nullptr;
    QLineEdit* _password = nullptr;
    QLabel* _accountError = nullptr;
    QLabel* _passwordError = nullptr;
    ProcessButton* _loginButton = nullptr;
    QWidget* _thirdLogin = nullptr;
    QHBoxLayout* _thirdButtons = nullptr;
    QList<QLabel*> _greeting;
    QList<QLabel*> _smallGreeting;
    QPointer<OverlayRoute> _loading;
    bool _busy = false;
};
