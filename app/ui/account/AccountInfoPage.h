#pragma once

#include "bean/User.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>

class AvatarChangeWidget;
class OverlayRoute;
class QStackedLayout;
class QVBoxLayout;

// The logged-in user's own account: avatar, nickname, registration, the
// bound phone and e-mail, login devices, logout and the way to deletion.
// A new avatar is only kept while the screen is open and written to the
// server when it closes; the nickname is written at once.
class AccountInfoPage : public BasePage {
    Q_OBJECT
public:
    static constexpr int kContentDelayMs = 250;

    explicit AccountInfoPage(QWidget* parent = nullptr);
    ~AccountInfoPage() override;

    // The optional rows a user gets. WeChat needs the service on the device,
    // which a desktop never has.
    struct BindRows {
        bool phone = false;
        bool email = false;
        bool weChat = false;
    };
    static BindRows bindRowsFor(const User& user, bool weChatInstalled);

    bool isContentReady() const { return _ready; }
    const QString& shownName() const { return _shownName; }
    const std::optional<QString>& pendingAvatar() const { return _pendingAvatar; }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onEnd() override;

private:
    void _showContent();
    void _rebuild();
    QWidget* _buildRows();
    void _onAvatarChanged(const QString& address);

    void _editName();
    void _onSetName(const QString& text);
    QCoro::Task<> _saveName(QString name);
    // Sends the given fields; on success a new name is stored with the user.
    static QCoro::Task<bool> _updateInfo(std::optional<QString> name, std::optional<QString> avatar);
    void _writePendingAvatar();

    void _onUnBindPhone();
    void _onBindEmail();
    QCoro::Task<> unBindAccount(int platform);

    void _logout();
    static QCoro::Task<> _sendLogoutThenLeave(QString uid);
    void _deleteAccount();
    void _closeSelf();

    QStackedLayout* _stack = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _contentColumn = nullptr;
    QWidget* _rows = nullptr;
    AvatarChangeWidget* _avatar = nullptr;
    QString _shownName;
    bool _nameTaken = false;
    bool _weChatInstalled = false;
    bool _ready = false;
    std::optional<QString> _pendingAvatar;
};
