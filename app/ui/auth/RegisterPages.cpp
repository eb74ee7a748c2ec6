/*
 * Runs the screens for signing up, finding a password and binding a phone or email. The verify
 * page collects an account and a code and hands them to its presenter; from there openRegisterInfo
 * leads to the nickname and password form, or openSetPwd to the new-password form, both carrying
 * account and code along because their own submits need them again. Each page checks its fields
 * before calling its presenter, and the two submit forms lock themselves with _busy until
 * onSubmitFailed. Every page detaches its presenter when it closes, ends or is destroyed.
 */
#include "ui/auth/RegisterPages.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/account/AvatarChangeWidget.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/common/VLDialogReact.h"
#include "ui/login/LoginPresenter.h"
#include "ui/login/login_form_kit.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/badges.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "ui/base/FocusReturn.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace register_pages_detail {

// A column in a scroll area over the card colour, under the top bar.
QWidget* scrolledColumn(QWidget* parent, const QString& title, AppBarOptions bar, QWidget* form) {
    // The bar keeps its own height and the scroll area, with stretch 1, takes the rest, so a long
    // form scrolls beneath a fixed bar.
    auto* column = new QWidget(parent);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(AppTheme::buildAppBar(column, title, std::move(bar)));
    auto* scroll = new QScrollArea(column);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page paints the card colour behind everything.
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget takes ownership of the form and switches its background filling on, so the call
    // that switches it off has to come after. In the other order the form would cover the card
    // colour painted by the page.
    scroll->setWidget(form);
    form->setAutoFillBackground(false);
    col->addWidget(scroll, 1);
    return column;
}

// Hands back a form without a parent; the caller must place it, as scrolledColumn does through its
// scroll area. The layout is already installed at that point, which QScrollArea needs in order to
// size the form.
QWidget* formColumn(QVBoxLayout** layout) {
    auto* form = new QWidget();
    auto* col = new QVBoxLayout(form);
    col->setContentsMargins(24, 16, 24, 16);
    col->setSpacing(8);
    *layout = col;
    return form;
}

// Closes this page even when others lie above it.
void closePage(QWidget* page) {
    // Without a navigator around the page nothing happens and the page stays as it is.
    if (auto* nav = Navigator::of(page)) nav->removePage(page);
}

// Must be called from the page's paintEvent, since it opens a painter on the widget. The colour is
// read at each repaint, so a repaint after a theme change shows the new one.
void paintCard(QWidget* page) {
    QPainter p(page);
    p.fillRect(page->rect(), themeProvider().current().cardColor);
}

// A mode without its own case gets the email-binding title, so a new mode needs a case here and a
// look at accountLabelFor.
QString titleFor(int mode) {
    const S s = S::of();
    switch (mode) {
    case verify_mode::kRegister: return s.register_account();
    case verify_mode::kResetPassword: return s.find_password();
    case verify_mode::kBindPhone: return s.bind_phone();
    default: return s.bind_email();
    }
}

// Registering has no case of its own and falls to the email label, just like binding an email.
QString accountLabelFor(int mode) {
    const S s = S::of();
    switch (mode) {
    case verify_mode::kResetPassword: return s.login_phone_or_email();
    case verify_mode::kBindPhone: return s.phone();
    default: return s.email();
    }
}

// The check of a field that must hold more than blanks: the message, or none.
std::function<std::optional<QString>(const QString&)> blankCheckOf(QString message) {
    // The message is moved into the closure, so the check can outlive the call that made it.
    // Trimming serves the test only: "  " gives the message, " a " passes and the field's text is
    // left as typed.
    return [message = std::move(message)](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty()) return message;
        return std::nullopt;
    };
}

// The one-off form of the same check for a field's present text; the message must be UTF-8.
std::optional<QString> blankCheck(const QLineEdit* edit, const char* message) {
    return blankCheckOf(QString::fromUtf8(message))(edit->text());
}

}  // namespace register_pages_detail

// ---- RegisterVerifyPage

RegisterVerifyPage::RegisterVerifyPage(int mode, const QString& account, QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("registerVerifyPage"));
    // The presenter must exist before the form is built, because _buildForm asks it for the mode
    // to choose the greeting, the label and the blank message.
    _presenter = std::make_shared<RegisterVerifyPresenterImpl>(this, mode);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new WidthResponsiveFrame(
        [this, mode, account](QWidget* frame) {
            AppBarOptions bar;
            bar.withDivider = false;
            bar.backgroundColor = themeProvider().current().cardColor;
            return register_pages_detail::scrolledColumn(frame, register_pages_detail::titleFor(mode), bar,
                                                         _buildForm(nullptr, account));
        },
        this));
}

// The presenter is shared and may outlive the page while a request is running, so it is detached
// here too. After closeScreen or onEnd this is a repeated call, which detach has to bear.
RegisterVerifyPage::~RegisterVerifyPage() { _presenter->detach(); }

// The first parameter is unused: the form starts without a parent and scrolledColumn places it.
QWidget* RegisterVerifyPage::_buildForm(QWidget*, const QString& account) {
    using namespace login_form_kit;
    const S s = S::of();
    QVBoxLayout* col = nullptr;
    QWidget* form = register_pages_detail::formColumn(&col);
    form->setObjectName(QStringLiteral("verifyForm"));

    if (_presenter->mode() == verify_mode::kRegister) {
        QFont greeting = font();
        greeting.setPixelSize(20);
        greeting.setBold(true);
        for (const QString& line : {s.common_hi(), s.common_welcome()}) {
            auto* label = plainLabel(line, form);
            label->setObjectName(QStringLiteral("verifyGreeting"));
            label->setFont(greeting);
            col->addWidget(label);
        }
        col->addSpacing(16);
    }

    _account = new QLineEdit();
    _account->setObjectName(QStringLiteral("verifyAccount"));
    _account->setText(account);
    _accountError = new QLabel();
    _accountError->setObjectName(QStringLiteral("verifyAccountError"));
    col->addWidget(formField(form, register_pages_detail::accountLabelFor(_presenter->mode()), _account, _accountError));

    _code = new QLineEdit();
    _code->setObjectName(QStringLiteral("verifyCode"));
    // This is a hint for on-screen keyboards and does not filter input. Letters can still be typed
    // or pasted, and the page itself only tests the code for blanks.
    _code->setInputMethodHints(Qt::ImhDigitsOnly);
    _codeError = new QLabel();
    _codeError->setObjectName(QStringLiteral("verifyCodeError"));
    // The code button sits at the field's right end.
    auto* inner = new QHBoxLayout(_code);
    inner->setContentsMargins(0, 0, 4, 0);
    inner->addStretch(1);
    _codeButton = textButton(s.login_get_verify_code(), _code);
    _codeButton->setObjectName(QStringLiteral("verifyGetCode"));
    _codeButton->setCursor(Qt::PointingHandCursor);
    inner->addWidget(_codeButton);
    // Shares the right end of the field with the code button; onSendingChanged shows one of the
    // two at a time.
    _sending = new ActivityIndicator(_code, 24);
    _sending->setObjectName(QStringLiteral("verifySending"));
    _sending->hide();
    inner->addWidget(_sending);
    // Keeps typed text from running under the button: its width plus the layout's right margin of
    // 4, so a button 80 wide reserves 84. The value is fixed here and still applies while the
    // indicator takes the button's place.
    _code->setTextMargins(0, 0, _codeButton->sizeHint().width() + 4, 0);
    col->addWidget(formField(form, QStringLiteral("验证码"), _code, _codeError));
    // These are the same rules _startRegister applies, so a message shown on submit goes away
    // under the condition that would let the submit pass. Keep both places in step.
    clearFieldErrorWhenValid(_account, _accountError, register_pages_detail::blankCheckOf(_blankAccountText()));
    clearFieldErrorWhenValid(_code, _codeError, register_pages_detail::blankCheckOf(QStringLiteral("验证码不能为空")));

    connect(_codeButton, &QPushButton::clicked, this, [this] { _getVerifyCode(); });
    connect(_account, &QLineEdit::returnPressed, this, [this] { _code->setFocus(); });
    connect(_code, &QLineEdit::returnPressed, this, [this] { _startRegister(); });

    auto* helpRow = new QHBoxLayout();
    helpRow->addStretch(1);
    auto* help = textButton(s.login_cannot_get_verify_code(), form);
    help->setObjectName(QStringLiteral("verifyCannotGetCode"));
    QFont small = help->font();
    small.setPixelSize(12);
    small.setUnderline(true);
    help->setFont(small);
    connect(help, &QPushButton::clicked, this, [this] { _showCannotGetCode(); });
    helpRow->addWidget(help);
    col->addLayout(helpRow);

    col->addSpacing(16);
    _next = new ProcessButton(s.common_next(), [this] { _startRegister(); });
    _next->setObjectName(QStringLiteral("verifyNext"));
    // Stays hidden until onSendingChanged finds that the presenter has a check value.
    _next->hide();
    col->addWidget(_next);
    col->addStretch(1);
    return form;
}

// A change of account closes the page only if someone is signed in afterwards, so signing out
// leaves it open. In reset mode SetPwdPage lies on top while this page waits below, hence the
// second event, which removes this one once the password is set.
BasePage::EventMap RegisterVerifyPage::initEventBus() {
    EventMap map{{QStringLiteral("account.change"), [this](const EventPayload&) {
                      if (AccountManager::isLogin()) closeScreen();
                  }}};
    if (_presenter->mode() == verify_mode::kResetPassword)
        map.emplace_back(QStringLiteral("account.setpwd.success"), [this](const EventPayload&) { closeScreen(); });
    return map;
}

// Relies on the form having been built, since _account is created in _buildForm.
void RegisterVerifyPage::onStart() { _account->setFocus(); }

void RegisterVerifyPage::onEnd() { _presenter->detach(); }

void RegisterVerifyPage::paintEvent(QPaintEvent*) { register_pages_detail::paintCard(this); }

void RegisterVerifyPage::_getVerifyCode() { unawaited(_presenter->getVerifyCode(_account->text())); }

// Hiding the button while sending also prevents a second request by click. The next button follows
// the check value rather than the sending state, so it can stay visible during a later resend.
void RegisterVerifyPage::onSendingChanged() {
    const bool sending = _presenter->isSending();
    _codeButton->setVisible(!sending);
    _sending->setVisible(sending);
    _next->setVisible(_presenter->hasCheckValue());
}

void RegisterVerifyPage::_startRegister() {
    using namespace login_form_kit;
    // Both fields are checked before either result is acted on, so an empty form shows both
    // messages at once. With a blank account and the code "1234" only the account is marked and
    // nothing is sent.
    const auto accountError = register_pages_detail::blankCheckOf(_blankAccountText())(_account->text());
    const auto codeError = register_pages_detail::blankCheck(_code, "验证码不能为空");
    showFieldError(_account, _accountError, accountError);
    showFieldError(_code, _codeError, codeError);
    if (accountError || codeError) return;
    _presenter->startNext(_account->text(), _code->text());
}

// Used for the live check and for the submit check, so both show the same words. It reads the
// presenter's mode and therefore needs the presenter in place.
QString RegisterVerifyPage::_blankAccountText() const {
    return verify_mode::accountWord(_presenter->mode()) + QStringLiteral("不能为空");
}

void RegisterVerifyPage::_showCannotGetCode() {
    dropTypingFocus();
    const S s = S::of();
    DialogReactOptions options;
    options.title = s.common_tips();
    options.message = s.login_cannot_get_verify_code_weixin();
    options.confirmText = s.common_i_see();
    options.withCancel = false;
    showVLDialogReact(this, std::move(options));
}

void RegisterVerifyPage::openRegisterInfo(const QString& account, const QString& code) {
    gotoPage(this, new RegisterInfoPage(account, code));
}

// A reset puts the password page on top and leaves this one below, to be closed by the event set
// up in initEventBus. The binding modes replace this page instead.
void RegisterVerifyPage::openSetPwd(int mode, const QString& account, const QString& code) {
    auto* page = new SetPwdPage(mode, account, code);
    if (mode == set_pwd_mode::kReset) {
        gotoPage(this, page);
        return;
    }
    // Binding with a password takes this screen's place.
    Navigator* nav = Navigator::of(this);
    // The new page has no parent yet, so without a navigator to take it over it must be deleted
    // here.
    if (!nav) {
        page->deleteLater();
        return;
    }
    // The navigator was looked up and the new page built with its own copies of account and code
    // beforehand, so nothing of this page is needed once it is removed.
    nav->removePage(this);
    nav->push(page);
}

// Detaching comes first, so the presenter has let go of the page before the navigator removes it.
void RegisterVerifyPage::closeScreen() {
    _presenter->detach();
    register_pages_detail::closePage(this);
}

// ---- RegisterInfoPage

RegisterInfoPage::RegisterInfoPage(QString account, QString code, QWidget* parent)
    : BasePage(parent), _accountText(std::move(account)), _codeText(std::move(code)) {
    using namespace login_form_kit;
    setObjectName(QStringLiteral("registerInfoPage"));
    _presenter = std::make_shared<RegisterFormPresenterImpl>(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new WidthResponsiveFrame(
        [this](QWidget* frame) {
            const S s = S::of();
            QVBoxLayout* col = nullptr;
            QWidget* form = register_pages_detail::formColumn(&col);
            form->setObjectName(QStringLiteral("registerInfoForm"));
            AvatarChangeWidget::Options avatar;
            // Runs only when the picture changes; until then _avatar keeps its initial value, and
            // that is what gets submitted.
            avatar.onAvatarChanged = [this](const QString& address) { _avatar = address; };
            col->addWidget(new AvatarChangeWidget(std::move(avatar), form), 0, Qt::AlignHCenter);

            _name = new QLineEdit();
            _name->setObjectName(QStringLiteral("registerNickname"));
            _name->setPlaceholderText(s.nickname_input_hint());
            // Qt counts UTF-16 units here, so an emoji stored as a surrogate pair uses two of the
            // 32.
            _name->setMaxLength(32);
            _nameError = new QLabel();
            _nameError->setObjectName(QStringLiteral("registerNicknameError"));
            col->addWidget(formField(form, s.nickname(), _name, _nameError));

            _password = new QLineEdit();
            _password->setObjectName(QStringLiteral("registerPassword"));
            _password->setPlaceholderText(s.input_password_hint());
            makePasswordField(_password);
            _passwordError = new QLabel();
            _passwordError->setObjectName(QStringLiteral("registerPasswordError"));
            col->addWidget(formField(form, s.common_password(), _password, _passwordError));
            clearFieldErrorWhenValid(_name, _nameError, register_pages_detail::blankCheckOf(S::of().nickname_input_hint()));
            // The same function decides in _submitProfile, so the live check and the submit cannot
            // disagree about a password.
            clearFieldErrorWhenValid(_password, _passwordError, &LoginPresenterImpl::checkPassword);
            connect(_name, &QLineEdit::returnPressed, this, [this] { _password->setFocus(); });
            connect(_password, &QLineEdit::returnPressed, this, [this] { _submitProfile(); });

            col->addSpacing(24);
            _done = new ProcessButton(s.register_done(), [this] { _submitProfile(); });
            _done->setObjectName(QStringLiteral("registerDone"));
            col->addWidget(_done);
            col->addStretch(1);

            AppBarOptions bar;
            bar.leadingIcon = new KitIconWidget(KitIconKind::Close, 24);
            bar.withDivider = false;
            bar.backgroundColor = themeProvider().current().cardColor;
            return register_pages_detail::scrolledColumn(frame, s.register_set_info(), bar, form);
        },
        this));
}

RegisterInfoPage::~RegisterInfoPage() { _presenter->detach(); }

void RegisterInfoPage::onStart() { _name->setFocus(); }

void RegisterInfoPage::onEnd() { _presenter->detach(); }

void RegisterInfoPage::paintEvent(QPaintEvent*) { register_pages_detail::paintCard(this); }

void RegisterInfoPage::_submitProfile() {
    using namespace login_form_kit;
    // The button and the Return key both lead here, so the flag stops a second submit whichever
    // way it comes, not just a second click.
    if (_busy) return;
    const std::optional<QString> nameError =
        _name->text().trimmed().isEmpty() ? std::optional<QString>(S::of().nickname_input_hint()) : std::nullopt;
    const auto passwordError = LoginPresenterImpl::checkPassword(_password->text());
    showFieldError(_name, _nameError, nameError);
    showFieldError(_password, _passwordError, passwordError);
    if (nameError || passwordError) return;
    // Set only after both checks pass, otherwise a rejected field would lock the form. This page
    // clears it nowhere but in onSubmitFailed; after a success it stays set.
    _busy = true;
    _done->setLoading(true);
    unawaited(_presenter->submitRegistration(_accountText, _codeText, _name->text(), _password->text(), _avatar));
}

// Undoes both halves of the lock so the user can try again; the typed values are untouched. If
// only the loading state were reset, _submitProfile would keep returning early.
void RegisterInfoPage::onSubmitFailed() {
    _busy = false;
    _done->setLoading(false);
}

void RegisterInfoPage::closeScreen() {
    _presenter->detach();
    register_pages_detail::closePage(this);
}

// ---- SetPwdPage

SetPwdPage::SetPwdPage(int mode, QString account, QString code, QWidget* parent)
    : BasePage(parent), _mode(mode), _accountText(std::move(account)), _codeText(std::move(code)) {
    using namespace login_form_kit;
    setObjectName(QStringLiteral("setPwdPage"));
    _presenter = std::make_shared<RegisterFormPresenterImpl>(this);
    const S s = S::of();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The bar sits outside the responsive frame and so spans the whole page, unlike the other two
    // pages, where scrolledColumn puts it inside.
    outer->addWidget(AppTheme::buildAppBar(this, QStringLiteral("设置新密码")));
    // The texts are captured by value, so the builder does not depend on the constructor's local
    // still being alive.
    outer->addWidget(new WidthResponsiveFrame(
        [this, s](QWidget* frame) {
            auto* body = new QWidget(frame);
            auto* col = new QVBoxLayout(body);
            col->setContentsMargins(16, 16, 16, 16);
            col->setSpacing(16);
            auto* card = new QFrame(body);
            card->setObjectName(QStringLiteral("setPwdCard"));
            // The selector names the card, so the background and rounding do not spread to the
            // fields inside; it must match the object name set above. The colour is written in as
            // text when the body is built, not read at each repaint.
            card->setStyleSheet(QStringLiteral("#setPwdCard { background: %1; border-radius: 8px; }")
                                    .arg(cssColor(themeProvider().current().cardColor)));
            auto* cardCol = new QVBoxLayout(card);
            cardCol->setContentsMargins(16, 8, 16, 16);
            _password = new QLineEdit();
            _password->setObjectName(QStringLiteral("setPwdPassword"));
            _password->setPlaceholderText(s.input_password_hint());
            makePasswordField(_password);
            _passwordError = new QLabel();
            _passwordError->setObjectName(QStringLiteral("setPwdPasswordError"));
            cardCol->addWidget(formField(card, s.common_password(), _password, _passwordError));
            clearFieldErrorWhenValid(_password, _passwordError, &LoginPresenterImpl::checkPassword);
            connect(_password, &QLineEdit::returnPressed, this, [this] { _onNext(); });
            col->addWidget(card);
            _next = new ProcessButton(s.common_next(), [this] { _onNext(); });
            _next->setObjectName(QStringLiteral("setPwdNext"));
            col->addWidget(_next);
            col->addStretch(1);
            return body;
        },
        this),
        1);
}

SetPwdPage::~SetPwdPage() { _presenter->detach(); }

void SetPwdPage::onStart() { _password->setFocus(); }

void SetPwdPage::onEnd() { _presenter->detach(); }

// Follows the pattern of _submitProfile: Return and the button share the _busy guard, and a
// password that fails the check returns before the lock is set.
void SetPwdPage::_onNext() {
    if (_busy) return;
    const auto error = LoginPresenterImpl::checkPassword(_password->text());
    login_form_kit::showFieldError(_password, _passwordError, error);
    if (error) return;
    _busy = true;
    _next->setLoading(true);
    // _mode goes along with the account and code from the verify page, so one form serves both
    // resetting and binding.
    unawaited(_presenter->submitPassword(_mode, _accountText, _codeText, _password->text()));
}

// Releases the lock taken in _onNext; without it the page would ignore every further attempt.
void SetPwdPage::onSubmitFailed() {
    _busy = false;
    _next->setLoading(false);
}

void SetPwdPage::closeScreen() {
    _presenter->detach();
    register_pages_detail::closePage(this);
}
