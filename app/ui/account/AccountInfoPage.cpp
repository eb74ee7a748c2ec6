/*
 * Shows the signed-in user's profile as an avatar above two groups of rows and carries out the
 * changes made there. The view is not updated in place: _rebuild() discards the content and builds
 * it again from AccountManager's user, together with the name and avatar held by the page. Account
 * events, theme changes and name edits all lead to that one method. Network work runs in
 * coroutines that may outlive the page, so they hold a QPointer to it or use no member after
 * waiting, and they compare user ids before they touch the stored login.
 */
#include "ui/account/AccountInfoPage.h"

#include "account/AccountManager.h"
#include "core/network/api/AccountAPI.h"
#include "core/network/api/UserAPI.h"
#include "generated/l10n.h"
#include "ui/account/AvatarChangeWidget.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/account/LoginRecordManagePage.h"
#include "ui/auth/RegisterPages.h"
#include "ui/auth/RegisterPresenter.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/velmora_dialog.h"
#include "ui/login/LoginPresenter.h"
#include "ui/settings/settings_kit.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/platform_utils.h"

#include <QAbstractButton>
#include <QDebug>
#include <QLabel>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace account_info_detail {

// A row's trailing text in the hint style, without an arrow.
QWidget* plainValue(const QString& value, const char* name) {
    QLabel* label = settings_kit::text(value, buildHintTextStyle());
    label->setWordWrap(false);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Confirmation of a step that cannot be taken back: the confirm button in
// the error colour.
void confirmDanger(QWidget* context, const QString& title, const QString& message, std::function<void()> onConfirm,
                   std::optional<QString> confirmText = std::nullopt) {
    platform_utils::DialogReactOptions o;
    o.themeColor = theme().errorColor;
    o.cancelIsDefault = true;
    o.confirmCallback = std::move(onConfirm);
    // Without a text of its own the dialog keeps the default label of its options.
    if (confirmText) o.confirmText = *confirmText;
    platform_utils::showDialogReact(context, title, message, o);
}

// Closes a loading dialog unless the user already dismissed it.
void closeLoading(const QPointer<OverlayRoute>& loading) {
    // The pointer is null once the dialog is deleted; isClosed() covers one that is closed but
    // still exists.
    if (loading && !loading->isClosed()) loading->close();
}

}  // namespace account_info_detail

// The kind of account the user signed in with gets no row, as it cannot be unbound from itself.
// The phone row also needs a number, while the e-mail row appears without an address, since it
// offers binding too. Example: platform kEmail with a phone number set gives phone true and email
// false; platform kPhone without an address gives phone false and email true.
AccountInfoPage::BindRows AccountInfoPage::bindRowsFor(const User& user, bool weChatInstalled) {
    const qint64 platform = user.platform.value_or(-1);
    BindRows rows;
    rows.phone = platform != login_kind::kPhone && user.phone && !user.phone->isEmpty();
    rows.email = platform != login_kind::kEmail;
    rows.weChat = platform != login_kind::kWeChat && weChatInstalled;
    return rows;
}

AccountInfoPage::AccountInfoPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("accountInfoPage"));
    setAutoFillBackground(true);
    _stack = new QStackedLayout(this);
    auto* placeholder = new LazyLoadEmptyPage(S::of().account_info_title(), false, std::nullopt, this);
    placeholder->setObjectName(QStringLiteral("accountInfoPlaceholder"));
    // The placeholder is added first and stays in the stack, so it keeps index 0, which _rebuild()
    // relies on to fall back to it.
    _stack->addWidget(placeholder);
}

AccountInfoPage::~AccountInfoPage() = default;

// Both events share one handler: without a login the page removes itself, otherwise it is rebuilt
// from the current user. An event that comes before the content is due does no harm, as _rebuild()
// then stays on the placeholder.
BasePage::EventMap AccountInfoPage::initEventBus() {
    auto onAccount = [this](const EventPayload&) {
        if (!AccountManager::isLogin()) {
            _closeSelf();
            return;
        }
        _rebuild();
    };
    return {{QStringLiteral("account.change"), onAccount}, {QStringLiteral("account.refresh"), onAccount}};
}

void AccountInfoPage::onStart() {
    QPointer<AccountInfoPage> self(this);
    // The content is built after kContentDelayMs (250 ms), with the placeholder on screen until
    // then. The page can end within that time and still exist, so isEnded() is asked as well as
    // the pointer.
    QTimer::singleShot(kContentDelayMs, this, [self] {
        if (self && !self->isEnded()) self->_showContent();
    });
    // Colours are read while the rows are built, so a new theme needs new rows.
    connect(&themeProvider(), &ThemeManager::changed, this, [this] { _rebuild(); });
}

void AccountInfoPage::onEnd() {
    // The avatar write announces the changed user: a closing screen no
    // longer listens.
    removeEventHandlers();
    _writePendingAvatar();
}

void AccountInfoPage::_closeSelf() {
    if (auto* nav = Navigator::of(this)) nav->removePage(this);
}

void AccountInfoPage::_showContent() {
    // The WeChat service exists on phones only; a desktop neither registers
    // with it nor offers the row.
    _weChatInstalled = false;
    // Must be set before _rebuild(), which otherwise shows the placeholder and returns.
    _ready = true;
    _rebuild();
}

void AccountInfoPage::_rebuild() {
    const auto& user = AccountManager::user();
    if (!_ready || !user) {
        _stack->setCurrentIndex(0);
        return;
    }
    // The name is taken from the user just once. Later rebuilds keep _shownName, so an
    // "account.refresh" that arrives while a new name is being saved does not put the old one back
    // on screen.
    if (!_nameTaken) {
        _shownName = user->name.value_or(QString());
        _nameTaken = true;
    }
    if (_content) {
        // Out of the tree at once, so nothing finds the old rows any more;
        // deleted later, as a tap inside it may still be running.
        _stack->removeWidget(_content);
        _content->hide();
        _content->setParent(nullptr);
        _content->deleteLater();
        // The avatar widget is a descendant of the old content and goes with it, so the pointer
        // must not outlive this block.
        _avatar = nullptr;
    }
    const S s = S::of();
    _content = new QWidget(this);
    _content->setObjectName(QStringLiteral("accountInfoContent"));
    auto* page = new QVBoxLayout(_content);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    AppBarOptions bar;
    QPointer<AccountInfoPage> self(this);
    QAbstractButton* deletion = VLAppBar::buildSimpleBarAction(
        nullptr,
        [self] {
            if (self) self->_deleteAccount();
        },
        {.title = s.cancel_account_title_simply()});
    deletion->setObjectName(QStringLiteral("accountInfoDelete"));
    bar.actions << deletion;
    auto* scroll = new QScrollArea(_content);
    scroll->setObjectName(QStringLiteral("accountInfoScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    bar.scrollArea = scroll;
    page->addWidget(AppTheme::buildAppBar(_content, s.account_info_title(), bar));
    page->addWidget(scroll, 1);

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("accountInfoBody"));
    _contentColumn = new QVBoxLayout(body);
    _contentColumn->setContentsMargins(12, 24, 12, 24);
    _contentColumn->setSpacing(0);
    AvatarChangeWidget::Options avatar;
    // A rebuild keeps the avatar the user picked in this visit on screen.
    avatar.initialAvatar = _pendingAvatar ? _pendingAvatar : user->avatar;
    avatar.canUpload = true;
    avatar.foldable = true;
    // A user without an avatar makes the widget pick a random one and report it from inside its
    // constructor. So this can run before _avatar is assigned, and the random avatar then counts
    // as pending and is written when the page ends. The handler must therefore do no more than
    // store the address; a rebuild from here would re-enter _rebuild().
    avatar.onAvatarChanged = [self](const QString& address) {
        if (self) self->_onAvatarChanged(address);
    };
    _avatar = new AvatarChangeWidget(avatar, body);
    _contentColumn->addWidget(_avatar, 0, Qt::AlignHCenter);
    _contentColumn->addSpacing(24);
    _rows = _buildRows();
    _contentColumn->addWidget(_rows);
    _contentColumn->addStretch(1);
    scroll->setWidget(body);

    _stack->addWidget(_content);
    _stack->setCurrentWidget(_content);
}

// Dereferences the user without a check, so call it only where one is known to exist, as
// _rebuild() does. Returns a widget without a parent, which the content column adopts.
QWidget* AccountInfoPage::_buildRows() {
    using account_info_detail::plainValue;
    using settings_kit::valueWithArrow;
    const S s = S::of();
    const User& user = *AccountManager::user();
    const BindRows bind = bindRowsFor(user, _weChatInstalled);

    auto* rows = new QWidget();
    rows->setObjectName(QStringLiteral("accountInfoRows"));
    auto* col = new QVBoxLayout(rows);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // One line of a group. An empty onTap makes a row for display only; titleWidget is for a title
    // that needs its own style, such as the red logout text.
    struct Row {
        const char* name;
        QString title;
        QWidget* trailing;
        std::function<void()> onTap;
        QWidget* titleWidget = nullptr;
    };
    std::vector<Row> first;
    QPointer<AccountInfoPage> self(this);
    // Turns a private method into a tap handler that does nothing once the page is gone.
    auto run = [self](void (AccountInfoPage::*fn)()) {
        return [self, fn] {
            if (self) (self.data()->*fn)();
        };
    };
    first.push_back({"nickname", s.nickname(), valueWithArrow(_shownName, "accountInfoNickname"),
                     run(&AccountInfoPage::_editName)});
    const QString registered = user.time ? date_utils::time2Date(*user.time) : QStringLiteral("--");
    first.push_back({"registerDate", s.register_date(), plainValue(registered, "accountInfoRegisterDate"), {}});
    first.push_back({"account", s.register_new_account(),
                     plainValue(user.getAccount().value_or(QStringLiteral("--")), "accountInfoAccount"), {}});
    if (bind.phone)
        first.push_back({"phone", s.bind_phone(), valueWithArrow(user.phone.value_or(QString()), "accountInfoPhone"),
                         run(&AccountInfoPage::_onUnBindPhone)});
    if (bind.email) {
        // A missing and an empty address count alike here and in _onBindEmail(), so the row that
        // reads "not bound" is also the one whose tap opens the binding page.
        const bool hasEmail = user.email && !user.email->isEmpty();
        first.push_back({"email", s.bind_email(), valueWithArrow(hasEmail ? *user.email : s.bind_not(), "accountInfoEmail"),
                         run(&AccountInfoPage::_onBindEmail)});
    }

    // Joins rows into one rounded block: the first gets the top corners, the last the bottom ones,
    // a lone row both, and those between keep the default shape. A divider follows each row but
    // the last. Example: with neither phone nor e-mail, the first group has three rows, so
    // "nickname" is the top and "account" the bottom. Positions are taken from the finished list,
    // so add optional rows before calling this.
    auto addGroup = [&](std::vector<Row>& group) {
        for (size_t i = 0; i < group.size(); ++i) {
            const bool top = i == 0;
            const bool bottom = i + 1 == group.size();
            VLListTile::Options o;
            o.trailing = group[i].trailing;
            o.onTap = group[i].onTap;
            o.titleWidget = group[i].titleWidget;
            if (top && bottom)
                o.shape = buildOptionBg().radii;
            else if (top)
                o.shape = buildOptionBgTop().radii;
            else if (bottom)
                o.shape = buildOptionBgBottom().radii;
            auto* tile = new VLListTile(group[i].title, o, rows);
            tile->setObjectName(QStringLiteral("accountInfoRow.") + QString::fromLatin1(group[i].name));
            col->addWidget(bottom ? static_cast<QWidget*>(tile) : divideWidget(tile));
        }
    };
    addGroup(first);

    col->addSpacing(24);
    std::vector<Row> second;
    second.push_back({"loginRecords", s.login_record_manage(), buildArrowIndicator(nullptr), [self] {
                          if (self) gotoPage(self, new LoginRecordManagePage());
                      }});
    auto* logout = settings_kit::text(s.logout(), theme().bodyLarge.withColor(theme().errorColor));
    logout->setWordWrap(false);
    logout->setObjectName(QStringLiteral("accountInfoLogoutText"));
    second.push_back({"logout", s.logout(), nullptr, run(&AccountInfoPage::_logout), logout});
    addGroup(second);
    return rows;
}

void AccountInfoPage::_onAvatarChanged(const QString& address) { _pendingAvatar = address; }

void AccountInfoPage::_editName() {
    QPointer<AccountInfoPage> self(this);
    showTextFieldAlertDialog(this, S::of().nickname(), _shownName, S::of().nickname_input_hint(),
                             [self](const QString& text) {
                                 if (self) self->_onSetName(text);
                             });
}

void AccountInfoPage::_onSetName(const QString& text) {
    const auto& user = AccountManager::user();
    if (!user || (user->name && text == *user->name)) return;
    // The new name is shown before the server has answered; _saveName() puts the stored one back
    // if the request fails.
    _shownName = text.trimmed();
    _rebuild();
    unawaited(_saveName(_shownName));
}

// The name is passed by value because the coroutine's frame must own it across the wait. The page
// can be destroyed meanwhile, so self is taken before the wait and checked before a member is
// used. The dialog is closed ahead of that check, so it does not stay open when the page has gone.
QCoro::Task<> AccountInfoPage::_saveName(QString name) {
    QPointer<AccountInfoPage> self(this);
    QPointer<OverlayRoute> loading = showLoadingDialog(this, false);
    const bool saved = co_await _updateInfo(name, std::nullopt);
    account_info_detail::closeLoading(loading);
    if (!self || saved) co_return;
    // The server kept the old name: show it again rather than a name that
    // was never saved.
    const auto& user = AccountManager::user();
    if (!user) co_return;
    self->_shownName = user->name.value_or(QString());
    self->_rebuild();
}

// Returns true once the server has accepted the fields and a new name has been stored. A refusal
// and an exception both end as false, so callers need no handler of their own. Being static, it
// can finish after the page is gone.
QCoro::Task<bool> AccountInfoPage::_updateInfo(std::optional<QString> name, std::optional<QString> avatar) {
    try {
        Json fields = Json::object();
        if (name) fields["name"] = name->toStdString();
        if (avatar) fields["avatar"] = avatar->toStdString();
        const QString uid = AccountManager::userId();
        const APIResult result = co_await UserAPI().updateInfo(uid, fields);
        if (!result.isSuccess()) co_return false;
        const auto& user = AccountManager::user();
        // The answer may come after a sign-out or another sign-in; the id taken before the request
        // keeps the name out of a different user's profile. The copy is made after the wait, so
        // other changes to the user in the meantime are kept.
        if (name && user && user->id == uid) {
            User changed = *user;
            changed.name = name;
            co_await AccountManager::updateInfo(changed);
        }
        co_return true;
    } catch (const std::exception& e) {
        qDebug() << "account info: update failed:" << e.what();
    } catch (...) {
        qDebug() << "account info: update failed";
    }
    co_return false;
}

// Does nothing when no avatar was picked or the pick equals the stored one. Otherwise the avatar
// goes into the local user and to the server, and neither is waited for, as the page is closing.
// _updateInfo() stores names only, so the local write has to happen here.
void AccountInfoPage::_writePendingAvatar() {
    const auto& user = AccountManager::user();
    if (!user || !_pendingAvatar || _pendingAvatar == user->avatar) return;
    User changed = *user;
    changed.avatar = _pendingAvatar;
    unawaited(AccountManager::updateInfo(changed));
    unawaited(_updateInfo(std::nullopt, _pendingAvatar));
}

void AccountInfoPage::_onUnBindPhone() {
    const auto& user = AccountManager::user();
    // The conditions of the row are checked again at the tap, as the user may have changed since
    // the rows were built.
    if (!user || !user->phone || user->phone->isEmpty() || user->platform == login_kind::kPhone) return;
    QPointer<AccountInfoPage> self(this);
    account_info_detail::confirmDanger(this, S::of().unbind_phone(), S::of().unbind_phone_msg(), [self] {
        if (self) unawaited(self->unBindAccount(login_kind::kPhone));
    });
}

void AccountInfoPage::_onBindEmail() {
    const auto& user = AccountManager::user();
    if (!user) return;
    // Without an address the tap leads to binding; with one it asks to unbind, unless that address
    // is the login itself.
    if (!user->email || user->email->isEmpty()) {
        gotoPage(this, new RegisterVerifyPage(verify_mode::kBindEmail));
        return;
    }
    if (user->platform == login_kind::kEmail) return;
    QPointer<AccountInfoPage> self(this);
    account_info_detail::confirmDanger(this, S::of().unbind_email(), S::of().unbind_email_msg(), [self] {
        if (self) unawaited(self->unBindAccount(login_kind::kEmail));
    });
}

// After the wait this uses locals and AccountManager but no member, so the page may close while
// the request runs.
QCoro::Task<> AccountInfoPage::unBindAccount(int platform) {
    QPointer<OverlayRoute> loading = showLoadingDialog(this, true);
    const QString uid = AccountManager::userId();
    const APIResult result = co_await AccountAPI().unbind(uid, platform);
    account_info_detail::closeLoading(loading);
    const auto* user = result.dataAs<User>();
    // "account.refresh" rebuilds the rows. The profile is the asker's: after
    // a sign-out or another sign-in meanwhile it is nobody's to store.
    if (result.isSuccess() && user && AccountManager::isSignedIn(uid)) co_await AccountManager::updateInfo(*user);
}

void AccountInfoPage::_logout() {
    // The id is fixed when logout is tapped and handed to a static coroutine, so the logout goes
    // through even if the page closes first.
    const QString uid = AccountManager::userId();
    account_info_detail::confirmDanger(this, S::of().logout(), S::of().logout_confirm_msg(),
                                       [uid] { unawaited(_sendLogoutThenLeave(uid)); });
}

QCoro::Task<> AccountInfoPage::_sendLogoutThenLeave(QString uid) {
    try {
        (void)co_await AccountAPI().logout(uid);
    } catch (...) {
        qDebug() << "account info: the logout request failed";
    }
    // The local login ends whatever the server said; the screen closes on
    // the "account.change" this sends.
    if (AccountManager::userId() == uid) AccountManager::onLogout();
}

void AccountInfoPage::_deleteAccount() {
    const S s = S::of();
    QPointer<AccountInfoPage> self(this);
    // Nothing is deleted here: confirming opens the first step of the deletion pages, and the
    // button carries its own label for that.
    account_info_detail::confirmDanger(
        this, s.cancel_account_title(), s.cancel_account_hint(),
        [self] {
            if (self) gotoPage(self, new DeleteAccoutnStep1());
        },
        s.cancel_account_view_risk());
}
