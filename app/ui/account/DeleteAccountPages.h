#pragma once

#include "bean/User.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>

class OverlayHost;
class ProcessButton;
class QLineEdit;

// Account deletion: the risk screen, then one confirmation screen chosen by
// how the user logs in.
namespace delete_account {

// The deletion form takes a password of at least 4 characters once the
// spaces around it are gone.
constexpr int kMinPasswordLength = 4;
bool passwordAccepted(const QString& text);

// What a successful deletion leaves behind: no remembered login account,
// nobody logged in ("account.change" false, at once), and none of the
// user's rows or settings on this device once the task ended.
QCoro::Task<> afterDeleteAccount();
// The same for the deletion asked for user `uid` (with that avatar), which
// the server confirmed: another user signed in meanwhile stays signed in,
// with everything of theirs; only the deleted user's rows and settings go.
// The ledger's part runs beside the window under a busy sign over the
// window of `host`.
QCoro::Task<> afterDeleteAccount(QString uid, std::optional<QString> avatar, QPointer<OverlayHost> host);

// The message for an account whose sign-in service this device cannot ask
// (every service on a desktop); none where the service can be asked.
std::optional<QString> unsupportedAuthMessage(const User& user);

}  // namespace delete_account

// What deleting the account means; its button leads on to the password or
// the authorisation screen.
class DeleteAccoutnStep1 : public BasePage {
    Q_OBJECT
public:
    explicit DeleteAccoutnStep1(QWidget* parent = nullptr);

private:
    void _next();
};

// Deletion of an account that logs in with a password.
class DeleteAccountByPwd : public BasePage {
    Q_OBJECT
public:
    explicit DeleteAccountByPwd(QWidget* parent = nullptr);

    bool isLoading() const { return _loading; }

private:
    void _verify();
    QCoro::Task<> _gotoDelete();

    QLineEdit* _password = nullptr;
    ProcessButton* _button = nullptr;
    bool _enabled = false;
    bool _loading = false;
};

// Deletion of an account that logs in through a sign-in service, which must
// authorise it once more.
class DeleteAccountByAuth : public BasePage {
    Q_OBJECT
public:
    explicit DeleteAccountByAuth(QWidget* parent = nullptr);

private:
    void _gotoDelete();
};
