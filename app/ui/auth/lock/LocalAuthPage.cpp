/*
 * Covers the app with a lock screen that opens by biometrics or PIN. The page picks a panel by
 * type, paints an opaque cover, stops mouse and key events that reach it, and sends stray keys to
 * the PIN panel. The panels only report through the callback they were given; taking the lock
 * screen away is left to others. A user who cannot pass opens the error sheet, which logs out or,
 * when signed out, deletes the local data, and in both cases clears the lock setting.
 */
#include "ui/auth/lock/LocalAuthPage.h"

#include "ui/base/Navigator.h"

#include "account/AccountManager.h"
#include "account/SignedOutData.h"
#include "book/BookManager.h"
#include "core/auth/local_auth.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/auth/lock/lock_parts.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitButton.h"
#include "ui/widget/buttons.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/vibrate.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace lock_screen_detail {

// A borderless button showing only its text in the colour.
KitButton* textButton(const QString& text, const QColor& color, qreal pixelSize, bool underline, QWidget* parent) {
    auto* b = new KitButton(parent);
    KitButton::Look look;
    look.foreground = color;
    look.padding = QMargins(12, 8, 12, 8);
    b->setLook(look);
    b->setCursor(Qt::PointingHandCursor);
    QLabel* label = b->addLabel(text, pixelSize);
    if (underline) {
        QFont f = label->font();
        f.setUnderline(true);
        label->setFont(f);
    }
    return b;
}

// Enter on the number pad carries KeypadModifier, so that one is masked out; with any other
// modifier, such as Ctrl, the key does not count. Auto-repeat is left out so that a held key
// presses a button once.
bool isEnter(const QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    return enter && !(e->modifiers() & ~Qt::KeypadModifier) && !e->isAutoRepeat();
}

QLabel* centredText(const QString& text, qreal pixelSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont f = label->font();
    f.setPixelSize(int(pixelSize));
    label->setFont(f);
    return label;
}

// Without a colour the application's own text colour is put back, which is how the PIN title loses
// its red again.
void setTextColor(QLabel* label, const std::optional<QColor>& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color.value_or(QApplication::palette().color(QPalette::WindowText)));
    label->setPalette(p);
}

}  // namespace lock_screen_detail

// ---------------------------------------------------------------- lock page

LocalAuthPage::LocalAuthPage(int type, std::function<void(bool)> callback, QWidget* parent)
    : QWidget(parent), _type(type) {
    setObjectName(QStringLiteral("localAuthPage"));
    // Promises Qt that paintEvent fills the whole widget, so nothing is cleared beforehand.
    // paintEvent has to keep that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setProperty(FocusFrame::kNoFrameProperty, true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The panel scrolls on short windows instead of forcing the window taller.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("localAuthScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the panel grow to the height of the viewport, so its stretches have room to share; a
    // higher panel scrolls.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll area and the panel stay transparent so that the cover painted by the page shows
    // through them.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll);
    // Type 1 is biometrics alone, 2 the PIN alone and 3 the PIN with biometrics. Any other value
    // gives a bare cover, and the callback is then dropped without being called.
    if (type == 1) {
        _panel = new AuthPanelBio(std::move(callback));
    } else if (type == 2 || type == 3) {
        _panel = new AuthPanelCode(type == 3, std::move(callback));
    } else {
        _panel = new QWidget();
    }
    _panel->setAutoFillBackground(false);
    // The panel was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(_panel);
}

void LocalAuthPage::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor cover = theme().cardColor;
    // A theme colour with transparency would let the locked screens show through, so the alpha is
    // forced to full.
    cover.setAlpha(255);
    p.fillRect(rect(), cover);
}

void LocalAuthPage::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _focusPanel();
}

void LocalAuthPage::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // The PIN panel is the one that reads typed digits, so focus landing on the cover is passed on
    // to it. With the other panels the cover keeps the focus.
    if (qobject_cast<AuthPanelCode*>(_panel)) _panel->setFocus(Qt::OtherFocusReason);
}

// Runs when the page is shown and at each press on the cover, so typing reaches the PIN again
// after the focus has strayed.
void LocalAuthPage::_focusPanel() {
    if (qobject_cast<AuthPanelCode*>(_panel)) {
        _panel->setFocus(Qt::OtherFocusReason);
    } else {
        setFocus(Qt::OtherFocusReason);
    }
}

// Whatever reaches the cover itself stops here: nothing passes to the
// screens beneath.
void LocalAuthPage::mousePressEvent(QMouseEvent* e) {
    e->accept();
    _focusPanel();
}
void LocalAuthPage::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }
void LocalAuthPage::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }
void LocalAuthPage::wheelEvent(QWheelEvent* e) { e->accept(); }
void LocalAuthPage::keyPressEvent(QKeyEvent* e) {
    // Enter first goes to a focused button; only when none took it does the key go on to the PIN
    // panel.
    if (lock_screen_detail::isEnter(e) && pressFocusedButton(this)) {
        e->accept();
        return;
    }
    // The panel's keyPressEvent accepts each event it gets, and must keep doing so: Qt hands an
    // ignored key to the parent widgets, which would bring it straight back into this handler.
    if (auto* code = qobject_cast<AuthPanelCode*>(_panel)) {
        // A key that reached the cover (the focus was elsewhere in it) still
        // counts for the PIN.
        QCoreApplication::sendEvent(code, e);
        code->setFocus(Qt::OtherFocusReason);
    }
    e->accept();
}
void LocalAuthPage::keyReleaseEvent(QKeyEvent* e) { e->accept(); }

// ----------------------------------------------------------- biometric panel

AuthPanelBio::AuthPanelBio(std::function<void(bool)> callback, QWidget* parent)
    : QWidget(parent), _callback(std::move(callback)) {
    setObjectName(QStringLiteral("authPanelBio"));
    const S s = S::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);
    auto* tips = lock_screen_detail::centredText(s.auth_failed_tips(), 14, this);
    tips->setObjectName(QStringLiteral("authBioTips"));
    column->addWidget(tips);
    column->addSpacing(24);
    // The check waits for the user and the panel may be destroyed meanwhile, so the coroutine gets
    // a guarded pointer instead of this.
    QPointer<AuthPanelBio> self(this);
    auto* retry = lock_screen_detail::textButton(s.auth_bio_retry(), theme().scheme.secondary, 14, false, this);
    retry->setObjectName(QStringLiteral("authBioRetry"));
    connect(retry, &QAbstractButton::clicked, this, [self] { unawaited(_check(self)); });
    column->addWidget(retry, 0, Qt::AlignHCenter);
    auto* failed = lock_screen_detail::textButton(s.auth_failed(), theme().hintColor, 14, false, this);
    failed->setObjectName(QStringLiteral("authFailedLink"));
    connect(failed, &QAbstractButton::clicked, this, [this] { LocalAuthErrorSheet::show(this); });
    column->addWidget(failed, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The first check starts by itself after a short delay, unless the panel was hidden in
    // between. Later ones come from the retry button.
    QTimer::singleShot(kFirstCheckDelayMs, this, [self] {
        if (self && self->isVisible()) unawaited(_check(self));
    });
}

// Of the results, 1 is a pass and -1 also shows the failure toast; anything but 1 reaches the
// callback as false. The toast comes before the test of self, so it appears even when the panel
// has gone.
QCoro::Task<> AuthPanelBio::_check(QPointer<AuthPanelBio> self) {
    const int result = co_await local_auth::showBioAuth(ToastGravity::Top);
    if (result == -1) functions::toast(S::of().bio_verify_failed(), 2000, ToastGravity::Top);
    if (!self) co_return;
    // Copied because the callback may remove the lock screen and, with it, the panel that holds
    // the original.
    const auto callback = self->_callback;
    if (callback) callback(result == 1);
}

// ----------------------------------------------------------------- PIN panel

AuthPanelCode::AuthPanelCode(bool withBio, std::function<void(bool)> callback, QWidget* parent)
    : QWidget(parent), _withBio(withBio), _callback(std::move(callback)) {
    setObjectName(QStringLiteral("authPanelCode"));
    setFocusPolicy(Qt::StrongFocus);
    const S s = S::of();
    // Without a stored PIN the dots are given 0 positions.
    _positions = local_auth::hasSecurityCode() ? local_auth::kPinLength : 0;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 24, 16, 0);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(new lock_parts::GlyphWidget(lock_parts::Glyph::Shield, QSize(56, 56), this), 0, Qt::AlignHCenter);
    column->addSpacing(50);
    _title = lock_screen_detail::centredText(s.security_code_title(), 14, this);
    _title->setObjectName(QStringLiteral("authCodeTitle"));
    column->addWidget(_title);
    column->addSpacing(24);
    _dots = new lock_parts::PinDots(this);
    _dots->setObjectName(QStringLiteral("authCodeDots"));
    column->addWidget(_dots, 0, Qt::AlignHCenter);
    column->addSpacing(24);

    auto* keypad = new QWidget(this);
    _keys = new QGridLayout(keypad);
    _keys->setContentsMargins(0, 0, 0, 0);
    // Runs to 10 so that 10 % 10 makes the last key 0. Key 5 lands in row (5 - 1) / 3 = 1 and
    // column (5 - 1) % 3 = 1. The 0 goes to the middle of the fourth row, between the left key and
    // the delete key.
    for (int i = 1; i <= 10; ++i) {
        const QString digit = QString::number(i % 10);
        auto* key = new lock_parts::RoundKey(digit, lock_parts::Glyph::None, keypad);
        key->setObjectName(QStringLiteral("authKey.") + digit);
        connect(key, &QAbstractButton::clicked, this, [this, digit] { tapNumber(digit); });
        if (i <= 9) {
            _keys->addWidget(key, (i - 1) / 3, (i - 1) % 3);
        } else {
            _keys->addWidget(key, 3, 1);
        }
    }
    auto* left = new lock_parts::RoundKey(QString(), withBio ? lock_parts::Glyph::Face : lock_parts::Glyph::Help, keypad);
    left->setObjectName(QStringLiteral("authKeyLeft"));
    // Typed keys stand for the digits and the delete key, not for this one:
    // it is a tab stop, so the keyboard reaches the way out of a lost PIN.
    left->setFocusPolicy(Qt::TabFocus);
    QPointer<AuthPanelCode> self(this);
    // This key starts the biometric check when there is one and otherwise opens the error sheet.
    // That is why the variant with biometrics needs the separate link below the keypad to reach
    // the sheet.
    connect(left, &QAbstractButton::clicked, this, [this, self] {
        if (_withBio) {
            unawaited(_checkBio(self));
        } else {
            LocalAuthErrorSheet::show(this);
        }
    });
    _keys->addWidget(left, 3, 0);
    auto* del = new lock_parts::RoundKey(QString(), lock_parts::Glyph::Delete, keypad);
    del->setObjectName(QStringLiteral("authKeyDelete"));
    connect(del, &QAbstractButton::clicked, this, [this] { tapDelete(); });
    _keys->addWidget(del, 3, 2);
    column->addWidget(keypad, 0, Qt::AlignHCenter);

    if (withBio) {
        auto* link = lock_screen_detail::textButton(s.auth_failed(), palette().color(QPalette::WindowText), 14, true, this);
        link->setObjectName(QStringLiteral("authFailedLink"));
        connect(link, &QAbstractButton::clicked, this, [this] {
            vibrate::vibrate_click();
            LocalAuthErrorSheet::show(this);
        });
        column->addWidget(link, 0, Qt::AlignHCenter);
    }
    _bottomGap = new QWidget(this);
    _bottomGap->setFixedHeight(DeviceUtils::isPCDevice() ? 50 : 2);
    column->addWidget(_bottomGap);
    // Needs the key grid, and _showState the title and the dots, so both calls wait until
    // everything is built.
    _applyGaps();
    _showState();
    // The title's colour is copied into its palette, so a new theme takes effect only through
    // another _showState.
    connect(&ThemeManager::instance(), &ThemeManager::changed, this, [this] { _showState(); });

    if (withBio) {
        // As in the biometric panel, the first check starts unasked; the keypad can be used
        // meanwhile.
        QTimer::singleShot(kFirstCheckDelayMs, this, [self] {
            if (self && self->isVisible()) unawaited(_checkBio(self));
        });
    }
}

// Follows AuthPanelBio::_check, with the toast at the bottom. A failed check leaves the digits
// typed so far in place, so the user can simply finish the PIN.
QCoro::Task<> AuthPanelCode::_checkBio(QPointer<AuthPanelCode> self) {
    const int result = co_await local_auth::showBioAuth(ToastGravity::Bottom);
    if (result == -1) functions::toast(S::of().bio_verify_failed(), 2000, ToastGravity::Bottom);
    if (!self) co_return;
    const auto callback = self->_callback;
    if (callback) callback(result == 1);
}

void AuthPanelCode::tapNumber(const QString& digit) {
    vibrate::vibrate_click();
    if (_typed.size() >= local_auth::kPinLength) return;
    // While the user must wait after too many wrong PINs, digits do nothing.
    if (local_auth::pinWaitMs() > 0) return;
    _typed += digit;
    if (_typed.size() < local_auth::kPinLength) {
        _showState();
        return;
    }
    // Empties the entry before the attempt, so both outcomes start from no digits and the typed
    // PIN does not stay in the member.
    const QString typed = std::exchange(_typed, QString());
    const local_auth::PinAttempt attempt = local_auth::attemptSecurityCode(typed);
    if (attempt.passed) {
        _showState();
        // Copied and called last, after the redraw, since a passed PIN may take this panel away.
        const auto callback = _callback;
        if (callback) callback(true);
        return;
    }
    // A wrong PIN is not reported to the callback; the panel stays and asks again. The flag is not
    // reset by later digits, so the failure title remains while the next PIN is typed.
    _wrong = true;
    _showState();
}

void AuthPanelCode::tapDelete() {
    vibrate::vibrate_click();
    if (_typed.isEmpty()) return;
    _typed.chop(1);
    _showState();
}

// Draws everything from _wrong and the length of _typed, so whatever changes either of them must
// call it. Only the number of digits goes to the dots.
void AuthPanelCode::_showState() {
    _title->setText(_wrong ? S::of().security_code_verify_failed() : S::of().security_code_title());
    lock_screen_detail::setTextColor(_title, _wrong ? std::optional<QColor>(theme().errorColor) : std::nullopt);
    _dots->setState(int(_typed.size()), _positions);
}

// The gap follows the class of the window, not the panel's own size: 32 on a desktop size, 24 on a
// tablet size and 16 below. A resize can change the class, so resizeEvent runs this again.
void AuthPanelCode::_applyGaps() {
    const QSizeF size = Responsive::windowSize(this);
    const int gap = size_class::isDesktop(size) ? 32 : size_class::isTablet(size) ? 24 : 16;
    _keys->setHorizontalSpacing(gap);
    _keys->setVerticalSpacing(gap);
}

void AuthPanelCode::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _applyGaps();
}

void AuthPanelCode::keyPressEvent(QKeyEvent* e) {
    // Enter presses the key the keyboard is on, as everywhere else.
    if (lock_screen_detail::isEnter(e) && pressFocusedButton(this)) {
        e->accept();
        return;
    }
    // A held key counts once, so leaning on a digit cannot fill the PIN and a held Backspace takes
    // back one digit. Such events are still accepted, as the page relies on it.
    if (!DeviceUtils::isSupportRawKeyboard() || e->isAutoRepeat()) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) {
        tapDelete();
    } else if (const auto digit = lock_parts::typedDigit(e)) {
        tapNumber(*digit);
    }
    // Never printed: these are PIN digits.
    e->accept();
}

// --------------------------------------------------------- cannot-verify sheet

LocalAuthErrorSheet::LocalAuthErrorSheet(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("localAuthErrorSheet"));
    const S s = S::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addWidget(new lock_parts::GlyphWidget(lock_parts::Glyph::Warning, QSize(120, 120), this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(24);
    // Signed in, logging out drops the lock and the password guards the
    // ledger. Signed out there is no password: leaving the lock would open
    // the ledger, so the way out takes this device's own data with it.
    const bool signedIn = AccountManager::isLogin();
    auto* guide = new QLabel(signedIn ? s.auth_failed_guide() : s.auth_failed_guide_local(), this);
    guide->setObjectName(QStringLiteral("authErrorGuide"));
    guide->setTextFormat(Qt::PlainText);
    guide->setWordWrap(true);
    column->addWidget(guide);
    column->addSpacing(24);
    // The logout button acts on the first tap, while clearing the data goes through a confirmation
    // dialog first.
    ProcessButton* leave = nullptr;
    if (signedIn) {
        leave = new ProcessButton(s.logout(), [this] { _clearAndLogOut(); }, {}, this);
        leave->setObjectName(QStringLiteral("authErrorLogout"));
    } else {
        leave = new ProcessButton(s.auth_clear_local_data(), [this] { _askToClearLocalData(); }, {}, this);
        leave->setObjectName(QStringLiteral("authErrorClearData"));
    }
    column->addWidget(leave);
    column->addSpacing(8);
    auto* close = new VLSecondaryButton(s.common_close(), [this] { closeRoute(this); }, {}, this);
    close->setObjectName(QStringLiteral("authErrorClose"));
    column->addWidget(close);
}

// The sheet is built inside the factory because its parent is handed over by showSheet. Its
// buttons later close it through closeRoute.
OverlayRoute* LocalAuthErrorSheet::show(QWidget* context) {
    return showSheet(context, [](QWidget* parent) -> QWidget* { return new LocalAuthErrorSheet(parent); });
}

void LocalAuthErrorSheet::_askToClearLocalData() {
    // The sheet may be gone by the time the dialog is confirmed; then nothing is deleted.
    QPointer<LocalAuthErrorSheet> self(this);
    showConfirmCodeDialog(
        this,
        [self] {
            if (self) self->_clearLocalData();
        },
        S::of().auth_clear_local_data_confirm());
}

void LocalAuthErrorSheet::_clearLocalData() {
    // The lock goes only with the data it guarded.
    if (!signed_out_data::removeAll()) {
        // Returning here leaves the lock setting untouched and the sheet open, so the user can try
        // again.
        functions::toast(S::of().common_error_failed());
        return;
    }
    // Closing the screens below may destroy this sheet too, so the pointer is taken first and
    // tested before the last step.
    QPointer<LocalAuthErrorSheet> self(this);
    // A lock the disk kept stays in force, and the user is told.
    if (!local_auth::saveSecurityType(-1)) functions::toastHeld(S::of().security_protect_save_failed());
    // Whoever could not pass the lock sees none of the screens it covered:
    // they showed the data that just went. Every other screen reads the
    // (now empty) signed-out ledger again, and the root reads the lock
    // again and takes the lock screen away.
    if (Navigator* nav = Navigator::of(this)) nav->closeAll();
    // Comes before notifyLogin, so that whatever reacts to the notice finds the books already set
    // up anew.
    BookManager::init();
    AccountManager::notifyLogin();
    if (self) closeRoute(self);
}

void LocalAuthErrorSheet::_clearAndLogOut() {
    QPointer<LocalAuthErrorSheet> self(this);
    // Must come before onLogout: the root reads the lock again during the logout, and in the
    // reverse order it would still find the old setting and keep the lock screen.
    local_auth::saveSecurityType(-1);
    // Also when nobody is logged in: the "account.change" it sends makes the
    // root read the (now cleared) lock again and take the lock screen away.
    AccountManager::onLogout();
    // The logout may already have taken the sheet away together with the lock screen, so it is
    // closed only if it still exists.
    if (self) closeRoute(self);
}
