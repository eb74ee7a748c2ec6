/*
 * Builds the login screen, turns taps and typed text into calls on a shared presenter, and
 * implements the view methods through which that presenter answers. The form is laid out first;
 * the sign-in service buttons are added in onStart, because they depend on what the presenter
 * learned from the kit. A password attempt sets a busy flag that onLoginError clears; a successful
 * login arrives instead as an "account.change" event, which removes the page. Both onEnd and the
 * destructor detach the presenter, since a login still in flight can outlive the page.
 */
#include "ui/login/LoginPage.h"

#include "account/AccountManager.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/base.h"
#include "ui/common/SvgPicture.h"
#include "ui/common/VLDialogReact.h"
#include "ui/common/velmora_dialog.h"
#include "ui/login/LoginRoutes.h"
#include "ui/login/login_form_kit.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/badges.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace login_page_detail {

using namespace login_form_kit;

// A short rule beside the sign-in caption.
QWidget* captionRule(QWidget* parent) {
    auto* rule = new QWidget(parent);
    rule->setFixedSize(40, 1);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(themeProvider().current().dividerColor)));
    return rule;
}

}  // namespace login_page_detail

LoginPage::LoginPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("loginPage"));
    // Nothing typed here is saved anywhere: leaving asks no question.
    leaveUnguarded(this);
    // The presenter gets this page as a raw view pointer and must be owned by a shared_ptr from
    // the start: gotoLogin calls shared_from_this(), which throws on an object no shared_ptr owns.
    _presenter = std::make_shared<LoginPresenterImpl>(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new WidthResponsiveFrame([this](QWidget* frame) { return _buildColumn(frame); }, this));
}

// Dropping the reference would not be enough. A running login holds its own shared_ptr to the
// presenter, so its view pointer has to be cleared before this page is gone. Detaching again after
// onEnd does nothing.
LoginPage::~LoginPage() { _presenter->detach(); }

// Stacks the app bar, the scrolling form and the sign-in service block. The scroll area alone has
// a stretch factor, so it takes the spare height and the service block stays at the bottom,
// outside the scrolled part.
QWidget* LoginPage::_buildColumn(QWidget* parent) {
    const auto& t = themeProvider().current();
    const S s = S::of();
    auto* column = new QWidget(parent);
    column->setObjectName(QStringLiteral("loginColumn"));
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    AppBarOptions bar;
    bar.leadingIcon = new KitIconWidget(KitIconKind::Close, 24);
    bar.withDivider = false;
    bar.backgroundColor = t.cardColor;
    col->addWidget(AppTheme::buildAppBar(column, s.login(), bar));

    auto* scroll = new QScrollArea(column);
    scroll->setObjectName(QStringLiteral("loginScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page paints the card colour behind everything; the scroll area
    // would cover it with the page colour of the look.
    scroll->viewport()->setAutoFillBackground(false);
    QWidget* form = _buildForm(scroll);
    scroll->setWidget(form);
    // QScrollArea::setWidget turns autoFillBackground on for the widget it receives, so this has
    // to come after that call or it would be undone.
    form->setAutoFillBackground(false);
    col->addWidget(scroll, 1);

    _thirdLogin = _buildThirdLogin(column);
    col->addWidget(_thirdLogin);
    return column;
}

QWidget* LoginPage::_buildForm(QWidget* parent) {
    using namespace login_page_detail;
    const S s = S::of();
    auto* form = new QWidget(parent);
    form->setObjectName(QStringLiteral("loginForm"));
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(24, 16, 24, 16);
    col->setSpacing(8);

    QFont greeting = font();
    greeting.setPixelSize(20);
    greeting.setBold(true);
    // Both greetings exist; the window's size picks one once it is known.
    const std::pair<QString, bool> lines[] = {
        {s.common_welcome_for_small(), true}, {s.common_hi(), false}, {s.common_welcome(), false}};
    for (const auto& [line, small] : lines) {
        auto* label = plainLabel(line, form);
        label->setObjectName(small ? QStringLiteral("loginGreetingSmall") : QStringLiteral("loginGreeting"));
        label->setFont(greeting);
        // Starts with the two-line greeting visible. The label also goes into one of two lists,
        // through which _updateGreeting later switches between the sets.
        label->setVisible(!small);
        col->addWidget(label);
        (small ? _smallGreeting : _greeting) << label;
    }
    col->addSpacing(16);

    _account = new QLineEdit();
    _account->setObjectName(QStringLiteral("loginAccount"));
    _account->setPlaceholderText(s.login_phone_or_email());
    // Prefills the field from the key that onLoginSuccess writes after a login; with no stored
    // value the field starts empty.
    _account->setText(KV::getSysString(QStringLiteral("login_account")).value_or(QString()));
    _accountError = new QLabel();
    _accountError->setObjectName(QStringLiteral("loginAccountError"));
    col->addWidget(formField(form, s.account(), _account, _accountError));

    _password = new QLineEdit();
    _password->setObjectName(QStringLiteral("loginPassword"));
    _password->setPlaceholderText(s.account_pwd_hint());
    makePasswordField(_password);
    _passwordError = new QLabel();
    _passwordError->setObjectName(QStringLiteral("loginPasswordError"));
    col->addWidget(formField(form, s.common_password(), _password, _passwordError));

    // These are the same static checks that _validate runs on submit, so a message is cleared by
    // the rule that raised it.
    clearFieldErrorWhenValid(_account, _accountError, &LoginPresenterImpl::checkAccount);
    clearFieldErrorWhenValid(_password, _passwordError, &LoginPresenterImpl::checkPassword);
    connect(_account, &QLineEdit::returnPressed, this, [this] { _password->setFocus(); });
    // Return in the password field takes the same path as the button, so the busy check in
    // _gotoLogin covers both.
    connect(_password, &QLineEdit::returnPressed, this, [this] { _gotoLogin(); });

    col->addSpacing(24);
    _loginButton = new ProcessButton(s.login_start(), [this] { _gotoLogin(); });
    _loginButton->setObjectName(QStringLiteral("loginStart"));
    col->addWidget(_loginButton);

    auto* links = new QHBoxLayout();
    links->setSpacing(16);
    links->addStretch(1);
    auto* forget = textButton(s.login_forget_pwd(), form);
    forget->setObjectName(QStringLiteral("loginForgetPwd"));
    connect(forget, &QPushButton::clicked, this, [this] {
        // The account typed so far goes along, trimmed, to the password reset; the registration
        // link below passes an empty one.
        gotoPage(this, LoginRoutes::instance().registerVerify(1, _account->text().trimmed()));
    });
    links->addWidget(forget);
    auto* registerButton = textButton(s.register_account(), form);
    registerButton->setObjectName(QStringLiteral("loginRegister"));
    connect(registerButton, &QPushButton::clicked, this,
            [this] { gotoPage(this, LoginRoutes::instance().registerVerify(0, QString())); });
    links->addWidget(registerButton);
    links->addStretch(1);
    col->addSpacing(8);
    col->addLayout(links);
    col->addStretch(1);
    return form;
}

// Builds the caption between its two rules and leaves the button row empty. onStart fills that row
// and uses the returned block as the buttons' parent.
QWidget* LoginPage::_buildThirdLogin(QWidget* parent) {
    using namespace login_page_detail;
    auto* block = new QWidget(parent);
    block->setObjectName(QStringLiteral("loginThird"));
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(24, 8, 24, 40);
    col->setSpacing(16);

    auto* caption = new QHBoxLayout();
    caption->setSpacing(8);
    caption->addStretch(1);
    caption->addWidget(captionRule(block), 0, Qt::AlignVCenter);
    auto* title = plainLabel(S::of().login_by_third(), block);
    title->setWordWrap(false);
    buildHintTextStyle().applyTo(title);
    caption->addWidget(title);
    caption->addWidget(captionRule(block), 0, Qt::AlignVCenter);
    caption->addStretch(1);
    col->addLayout(caption);

    _thirdButtons = new QHBoxLayout();
    col->addLayout(_thirdButtons);
    return block;
}

// The event's payload is ignored. The handler asks AccountManager for the login state, so the page
// acts on what is true when the event is handled.
BasePage::EventMap LoginPage::initEventBus() {
    return {{QStringLiteral("account.change"), [this](const EventPayload&) {
                 // A logout elsewhere leaves the screen open; a login closes it.
                 // Pages stacked above (registration) may still be open: this
                 // screen goes, not the top one.
                 if (!AccountManager::isLogin()) return;
                 if (auto* nav = Navigator::of(this)) nav->removePage(this);
             }}};
}

// The kit must be started before the table below is filled: weChatAvailable() is false until then,
// and it is read just once, so a later finding would not bring the WeChat button back. The row
// from _buildThirdLogin must already exist.
void LoginPage::onStart() {
    _presenter->startSignInKit();
    // The buttons follow the kit's findings, so they are laid out after it answered.
    QHBoxLayout* buttons = _thirdButtons;
    struct ThirdButton {
        const char* name;
        const char* icon;
        QString tooltip;
        // A pointer to the presenter method lets one loop wire up every service.
        void (LoginPresenterImpl::*tap)();
        bool shown;
    };
    // No Apple button: Apple offers its sign-in on its own systems only.
    const ThirdButton items[] = {
        {"loginWeiXin", ":/assets/icons/ic_login_weixin.svg", QStringLiteral("微信"), &LoginPresenterImpl::loginByWeiXin,
         _presenter->weChatAvailable()},
        {"loginQQ", ":/assets/icons/ic_login_qq.svg", QStringLiteral("QQ"), &LoginPresenterImpl::loginByQQ, true},
        {"loginWeiBo", ":/assets/icons/ic_login_weibo.svg", S::of().platform_weibo(), &LoginPresenterImpl::loginByWeiBo,
         true},
    };
    // One stretch goes before the first button and one after each shown button, which spreads them
    // evenly. Three buttons sit among four equal stretches; with WeChat skipped, two buttons sit
    // among three.
    buttons->addStretch(1);
    for (const ThirdButton& item : items) {
        if (!item.shown) continue;
        auto* tap = new TapArea(_thirdLogin);
        tap->setObjectName(QString::fromLatin1(item.name));
        tap->setCursor(Qt::PointingHandCursor);
        tap->setToolTip(item.tooltip);
        tap->setAccessibleName(item.tooltip);
        tap->setFixedSize(42, 42);
        auto* l = new QVBoxLayout(tap);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(new SvgPicture(QString::fromLatin1(item.icon), 42, tap));
        // The method pointer is copied because item refers to a local array that is gone by the
        // time the button is tapped.
        auto method = item.tap;
        tap->setOnTap([this, method] { (_presenter.get()->*method)(); });
        buttons->addWidget(tap);
        buttons->addStretch(1);
    }
}

// The page object may exist for a while after it has ended, so the presenter is cut off here
// already and not just in the destructor.
void LoginPage::onEnd() { _presenter->detach(); }

// All greeting labels stay in the layout, where hidden ones take no room. The two sets get
// opposite visibility, so exactly one of them shows.
void LoginPage::_updateGreeting() {
    const bool small = Responsive::isSmallPhone(this);
    for (QLabel* label : std::as_const(_smallGreeting)) label->setVisible(small);
    for (QLabel* label : std::as_const(_greeting)) label->setVisible(!small);
}

void LoginPage::showEvent(QShowEvent* e) {
    BasePage::showEvent(e);
    _updateGreeting();
}

void LoginPage::resizeEvent(QResizeEvent* e) {
    BasePage::resizeEvent(e);
    // The window can cross the small-phone limit while the page is open, so the choice is made
    // again on each resize.
    _updateGreeting();
}

void LoginPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colour is read from the theme at each paint, so a repaint is enough to pick up a changed
    // look.
    p.fillRect(rect(), themeProvider().current().cardColor);
}

// Runs both checks before deciding, so both messages can appear at once. An empty account with the
// password "12345" marks both fields and moves the focus to the account; when just the password
// fails, the focus stays where it is.
bool LoginPage::_validate() {
    using namespace login_page_detail;
    const auto accountError = LoginPresenterImpl::checkAccount(_account->text());
    const auto passwordError = LoginPresenterImpl::checkPassword(_password->text());
    showFieldError(_account, _accountError, accountError);
    showFieldError(_password, _passwordError, passwordError);
    if (accountError) _account->setFocus();
    return !accountError && !passwordError;
}

void LoginPage::_gotoLogin() {
    // The busy test comes first, so pressing Return during a running attempt neither validates
    // again nor sends a second request.
    if (_busy || !_validate()) return;
    // The busy state is set before the presenter is called. A QCoro task starts running at the
    // call, so a failure could reach onLoginError before gotoLogin returns, and setting the flag
    // afterwards would leave the form locked.
    _busy = true;
    _loginButton->setLoading(true);
    unawaited(_presenter->gotoLogin(_account->text(), _password->text()));
}

// Undoes what _gotoLogin set, so the user can try again. It is the password login that ends here;
// a failed service login shows a toast instead.
void LoginPage::onLoginError() {
    _busy = false;
    _loginButton->setLoading(false);
}

void LoginPage::_showTips(const QString& message) {
    DialogReactOptions options;
    options.title = S::of().common_tips();
    options.message = message;
    options.confirmText = S::of().common_i_see();
    options.withCancel = false;
    showVLDialogReact(this, std::move(options));
}

void LoginPage::showThirdLoginHint() { _showTips(S::of().login_by_third_hint_for_pc()); }

void LoginPage::showNotSupportBindDialog(const QString& name) {
    const S s = S::of();
    // The service's name stands between two translated pieces, so each language can word the
    // sentence around it.
    _showTips(s.register_by_bind_not_supported_prefix() + name + s.register_by_bind_not_supported_suffix());
}

void LoginPage::showLoading() {
    // An earlier dialog is closed first, because _loading can track just one; overwriting it would
    // leave the old dialog with nothing to close it.
    closeLoading();
    _loading = showLoadingDialog(this, true);
}

// May be called at any time, also twice in a row, as the WeChat login does when it fails after an
// answer. The pointer may be null or the dialog already closed, and both cases are skipped.
void LoginPage::closeLoading() {
    if (_loading && !_loading->isClosed()) _loading->close();
    _loading = nullptr;
}
