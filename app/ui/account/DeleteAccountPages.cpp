/*
 * Leads a signed-in user through deleting the account and clears this device afterwards. The risk
 * page replaces itself with one of two confirmation pages, picked by the user's platform value.
 * The password page sends the request and, once it succeeds, hands the user id and avatar it noted
 * beforehand to afterDeleteAccount, which logs that user out and erases the local data. The other
 * page takes its toast text from unsupportedAuthMessage. The pages share buildCardPage for their
 * frame and dangerButton for their red button.
 */
#include "ui/account/DeleteAccountPages.h"

#include "account/AccountManager.h"
#include "account/UserDataEraser.h"
#include "core/auth/local_auth.h"
#include "core/KV.h"
#include "core/network/api/AccountAPI.h"
#include "generated/l10n.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/velmora_dialog.h"
#include "ui/login/LoginPresenter.h"
#include "ui/settings/settings_kit.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace delete_account {

namespace {
// The platform value for which unsupportedAuthMessage picks the iOS-only wording.
constexpr int kApple = 10;
}  // namespace

// Blanks at the ends do not count, blanks inside do: "  abc  " has 3 characters and is refused, "a
// bc" has 4 and passes. _gotoDelete trims the same way before hashing, so the text measured here
// is the text sent.
bool passwordAccepted(const QString& text) { return text.trimmed().size() >= kMinPasswordLength; }

// Reads the id and avatar of the current user before the longer overload runs, because that one
// logs the user out. There is no window to cover here, hence the null host.
QCoro::Task<> afterDeleteAccount() {
    const auto user = AccountManager::user();
    auto ending = afterDeleteAccount(AccountManager::userId(), user ? user->avatar : std::nullopt, nullptr);
    co_await std::move(ending);
}

// The parameters are taken by value because the coroutine still needs them after it suspends, when
// the caller's own variables may be gone.
QCoro::Task<> afterDeleteAccount(QString uid, std::optional<QString> avatar, QPointer<OverlayHost> host) {
    // Asked once, before the logout below changes the answer; the toast at the end depends on it
    // too. If A was deleted while B has signed in, this is false and isLogin() is true, so B's
    // remembered account and session both stay.
    const bool signedIn = AccountManager::isSignedIn(uid);
    // The remembered login account is the deleted user's unless someone
    // else signed in since.
    if (signedIn || !AccountManager::isLogin()) KV::saveSysString(QStringLiteral("login_account"), std::nullopt);
    if (signedIn) AccountManager::onLogout();
    // The server keeps nothing of the account any more; neither does this
    // device (a card number, a ledger or a receipt photo left for the next
    // person at it). Over the window, not the page: the sign-out closes it.
    bool erased = false;
    {
        // The sign lives until the end of this block, so it covers the whole wait for the erase
        // and is gone before any toast appears.
        const BusySign busy(host, S::of().cancel_account_erasing());
        auto erasing = user_data::eraseUserBeside(uid, avatar);
        erased = co_await std::move(erasing);
    }
    // A failed erase is reported just when the deleted user was still the one signed in; another
    // user is not bothered with it.
    if (!erased && signedIn) functions::toast(S::of().common_error_failed());
}

// Builds the text as prefix, account and login word, separated by spaces. The result is empty both
// where the device can ask the service and for a platform value outside the ones compared below.
std::optional<QString> unsupportedAuthMessage(const User& user) {
    // Only the phone builds carry the sign-in services (and Apple's only on
    // iOS); a desktop asks none of them.
    if (local_auth::enable_bio_auth()) return std::nullopt;
    const S s = S::of();
    const QString account = user.getAccount().value_or(QStringLiteral("--"));
    const qint64 platform = user.platform.value_or(-1);
    QString prefix;
    if (platform == kApple)
        prefix = s.only_ios_support_auth_prefix();
    else if (platform == login_kind::kWeChat || platform == login_kind::kQQ || platform == login_kind::kWeibo)
        prefix = s.only_ios_android_support_auth_prefix();
    else
        return std::nullopt;
    return prefix + QStringLiteral(" ") + account + QStringLiteral(" ") + s.login();
}

}  // namespace delete_account

namespace delete_account_detail {

// The full-width red button of the deletion screens.
const QColor kRedAccent(0xFF, 0x52, 0x52);

// The callback moves into the button and may outlive what it refers to, so the pages pass lambdas
// that hold a QPointer and test it first.
ProcessButton* dangerButton(const QString& text, std::function<void()> onPressed, QWidget* parent) {
    ProcessButtonOptions o;
    o.bgColor = kRedAccent;
    o.textColor = QColor(Qt::white);
    return new ProcessButton(text, std::move(onPressed), o, parent);
}

// A page in the card colour under a top bar with a divider; answers the
// column the screen fills, inside a scroll area.
QVBoxLayout* buildCardPage(QWidget* page, const QString& title, const char* bodyName) {
    // A plain QWidget does not paint its Window colour over its parent unless autofill is on, so
    // the palette below needs this flag. The same palette is reused for the body and the viewport.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, theme().cardColor);
    page->setPalette(palette);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Created before the app bar because the bar's options point to it, yet added to the column
    // after the bar and so placed beneath it.
    auto* scroll = new QScrollArea(page);
    // Lets the body follow the width of the viewport. With the horizontal scroll bar off, content
    // wider than the page could not be reached by a bar.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AppBarOptions bar;
    bar.scrollArea = scroll;
    bar.backgroundColor = theme().cardColor;
    col->addWidget(AppTheme::buildAppBar(page, title, bar));
    col->addWidget(scroll, 1);
    auto* body = new QWidget();
    body->setObjectName(QString::fromLatin1(bodyName));
    body->setAutoFillBackground(true);
    body->setPalette(palette);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 24, 16, 24);
    column->setSpacing(0);
    // The scroll area takes ownership of body, which was created without a parent. The layout is
    // already set at this point, so the body's size is known when it goes in.
    scroll->setWidget(body);
    scroll->viewport()->setAutoFillBackground(true);
    scroll->viewport()->setPalette(palette);
    return column;
}

// Disabled, the button keeps its red at a lower strength and takes no taps;
// on the light page its label turns dark red so it stays readable.
void setButtonEnabled(ProcessButton* button, bool enabled) {
    // Works from the button's present look and replaces just the fill, so the other look settings
    // survive. The fill starts from the full red on each call, so repeated disabling does not fade
    // it further.
    button->setEnabled(enabled);
    KitButton::Look look = button->look();
    QColor fill = kRedAccent;
    QColor label(Qt::white);
    if (!enabled) {
        fill.setAlphaF(0.4);
        // darker(220) divides the brightness by 2.2, so the red's 255 drops to about 116.
        if (!theme().isDark()) label = kRedAccent.darker(220);
    }
    look.fill = fill;
    button->setLook(look);
    // The label is a child found by its object name; if there is none, the text colour is left
    // alone.
    if (auto* text = button->findChild<QLabel*>(QStringLiteral("processText"))) TextStyle{.color = label}.applyTo(text);
}

}  // namespace delete_account_detail

DeleteAccoutnStep1::DeleteAccoutnStep1(QWidget* parent) : BasePage(parent) {
    using namespace delete_account_detail;
    setObjectName(QStringLiteral("deleteAccountRisk"));
    const S s = S::of();
    const auto& t = theme();
    QVBoxLayout* col = buildCardPage(this, s.cancel_account_risk(), "deleteAccountRiskBody");
    QLabel* heading = settings_kit::text(s.cancel_account_risk_hint(), t.bodyLarge.withSize(22).withWeight(QFont::Bold));
    heading->setObjectName(QStringLiteral("deleteAccountRiskHeading"));
    col->addWidget(heading);
    // Each pair becomes one section: 16 pixels of space, a bold title, 4 pixels, then the hint. A
    // further pair needs no change to the loop.
    const std::pair<QString, QString> items[] = {
        {s.cancel_account_risk_1_title(), s.cancel_account_risk_1_hint()},
        {s.cancel_account_risk_3_title(), s.cancel_account_risk_3_hint()},
        {s.cancel_account_risk_4_title(), s.cancel_account_risk_4_hint()},
    };
    for (const auto& [title, hint] : items) {
        col->addSpacing(16);
        col->addWidget(settings_kit::text(title, t.bodyLarge.withWeight(QFont::Bold)));
        col->addSpacing(4);
        col->addWidget(settings_kit::text(hint, buildHintTextStyle(std::nullopt, 14)));
    }
    col->addSpacing(50);
    QPointer<DeleteAccoutnStep1> self(this);
    // The button starts as a child of the page and moves into the scrolled body when the column
    // takes it.
    auto* next = dangerButton(s.cancel_account_risk_next(), [self] {
        if (self) self->_next();
    }, this);
    next->setObjectName(QStringLiteral("deleteAccountRiskNext"));
    col->addWidget(next);
    col->addStretch(1);
}

// Phone and email accounts go to the password page; other platform values, and a missing one read
// as -1, go to the authorisation page. Without a user or a navigator the risk page stays as it is.
void DeleteAccoutnStep1::_next() {
    const auto& user = AccountManager::user();
    Navigator* nav = Navigator::of(this);
    if (!user || !nav) return;
    const qint64 platform = user->platform.value_or(-1);
    // The casts give both branches one type, since pointers to two sibling classes have no common
    // type in a conditional expression.
    BasePage* confirm = (platform == login_kind::kPhone || platform == login_kind::kEmail)
                            ? static_cast<BasePage*>(new DeleteAccountByPwd())
                            : static_cast<BasePage*>(new DeleteAccountByAuth());
    // The confirmation screen takes the risk screen's place.
    nav->removePage(this);
    // nav was looked up before the removal and confirm is not a child of this page, so this step
    // uses nothing that belongs to the removed page.
    nav->push(confirm);
}

DeleteAccountByPwd::DeleteAccountByPwd(QWidget* parent) : BasePage(parent) {
    using namespace delete_account_detail;
    setObjectName(QStringLiteral("deleteAccountByPwd"));
    const S s = S::of();
    QVBoxLayout* col = buildCardPage(this, s.cancel_account_title(), "deleteAccountByPwdBody");
    QLabel* label = settings_kit::text(s.input_password(), buildHintTextStyle());
    col->addWidget(label);
    col->addSpacing(4);
    _password = new QLineEdit();
    _password->setObjectName(QStringLiteral("deleteAccountPassword"));
    _password->setEchoMode(QLineEdit::Password);
    // Asks input methods not to store the typed text or offer predictions from it.
    _password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    _password->setAccessibleName(s.input_password());
    _password->setStyleSheet(inputBorderStyleSheet(&buildPlainInputBorder));
    col->addWidget(_password);
    col->addSpacing(4);
    col->addWidget(settings_kit::text(s.cancel_account_by_password(), buildHintTextStyle(std::nullopt, 12)));
    col->addSpacing(16);
    QPointer<DeleteAccountByPwd> self(this);
    _button = dangerButton(s.cancel_account_confirm(), [self] {
        if (self) unawaited(self->_gotoDelete());
    }, this);
    _button->setObjectName(QStringLiteral("deleteAccountConfirm"));
    // Matches the initial _enabled of false. _verify skips unchanged states, so the disabled look
    // has to be set once here.
    setButtonEnabled(_button, false);
    col->addWidget(_button);
    col->addStretch(1);
    // Connected last, because _verify works on _button.
    connect(_password, &QLineEdit::textChanged, this, [this] { _verify(); });
}

// Touches the button just when the text crosses the limit: the fourth character of "abcd" enables
// it, a fifth changes nothing, and going back to three disables it again.
void DeleteAccountByPwd::_verify() {
    const bool enabled = delete_account::passwordAccepted(_password->text());
    if (enabled == _enabled) return;
    _enabled = enabled;
    delete_account_detail::setButtonEnabled(_button, enabled);
}

// Everything needed later is copied before the first co_await. After that the page may have been
// closed, so its members are reached through self and not through this.
QCoro::Task<> DeleteAccountByPwd::_gotoDelete() {
    if (_loading || !_enabled) co_return;
    QPointer<DeleteAccountByPwd> self(this);
    // Fetched while the page is certainly alive; the busy sign of the erase uses it even if the
    // page has gone by then.
    const QPointer<OverlayHost> host = OverlayHost::of(this);
    _loading = true;
    _button->setLoading(true);
    // Only the digest of the trimmed password leaves the device.
    const QString digest = functions::md5_encode(_password->text().trimmed());
    // The deletion is for this user, whoever is signed in when it is confirmed.
    const QString uid = AccountManager::userId();
    const std::optional<QString> avatar = AccountManager::user() ? AccountManager::user()->avatar : std::nullopt;
    const APIResult result = co_await AccountAPI().deleteAccount(uid, digest);
    // A failed request leaves the account and the local data untouched and frees the button for
    // another try.
    if (!result.isSuccess()) {
        if (self) {
            self->_loading = false;
            self->_button->setLoading(false);
        }
        co_return;
    }
    // Still loading until the erase ended: no second press.
    auto ending = delete_account::afterDeleteAccount(uid, avatar, host);
    co_await std::move(ending);
    // Checked anew, since the sign-out or the user may have closed the page during the erase.
    if (self) {
        if (auto* nav = Navigator::of(self)) nav->removePage(self);
    }
}

DeleteAccountByAuth::DeleteAccountByAuth(QWidget* parent) : BasePage(parent) {
    using namespace delete_account_detail;
    setObjectName(QStringLiteral("deleteAccountByAuth"));
    const S s = S::of();
    QVBoxLayout* col = buildCardPage(this, s.cancel_account_title(), "deleteAccountByAuthBody");
    const auto& user = AccountManager::user();
    // With nobody signed in the page keeps its bar and an empty body, as there is no account to
    // name.
    if (!user) return;
    const QString account = user->getAccount().value_or(QStringLiteral("--"));
    // The account appears twice, between the three text parts: part 1, account, part 2, account,
    // part 3.
    const QString tips = QStringList{s.cancel_account_auth_tips_1(), account, s.cancel_account_auth_tips_2(), account,
                                     s.cancel_account_auth_tips_3()}
                             .join(QLatin1Char(' '));
    QLabel* hint = settings_kit::text(tips, buildHintTextStyle(std::nullopt, 14));
    hint->setObjectName(QStringLiteral("deleteAccountAuthTips"));
    col->addWidget(hint);
    col->addSpacing(16);
    QPointer<DeleteAccountByAuth> self(this);
    auto* button = dangerButton(s.cancel_account_auth_confirm(), [self] {
        if (self) self->_gotoDelete();
    }, this);
    button->setObjectName(QStringLiteral("deleteAccountAuthConfirm"));
    col->addWidget(button);
    col->addStretch(1);
}

// The user is read anew at each press, so a sign-out after the page was built ends here.
void DeleteAccountByAuth::_gotoDelete() {
    const auto& user = AccountManager::user();
    if (!user) return;
    // A desktop has none of the sign-in services: say so and ask none.
    if (const auto message = delete_account::unsupportedAuthMessage(*user)) functions::toast(*message);
}
