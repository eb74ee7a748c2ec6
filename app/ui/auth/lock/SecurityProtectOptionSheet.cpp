/*
 * Lets the user switch biometric and PIN protection on or off, keeping the choice as one number: 1
 * for biometrics, 2 for the PIN, 3 for both and -1 for none. A tap works out the next number from
 * the current one, after a biometric check or a new PIN when a method is being added. The number
 * goes to storage first, and only after a successful save into the sheet, its switches and the
 * caller's callback. A failed save therefore leaves the sheet showing what is still in force.
 */
#include "ui/auth/lock/SecurityProtectOptionSheet.h"

#include "core/auth/local_auth.h"
#include "generated/l10n.h"
#include "ui/auth/lock/LocalAuthCodeSetWidget.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/buttons.h"
#include "ui/widget/switches.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
// The same action is given to the row and to its switch, so a tap beside the switch counts too.
// The "none" row passes a null trailing widget and has only the row tap.
VLListTile* securityRow(const QString& title, const char* name, VLSwitchWidget* trailing, std::function<void()> onTap,
                        QWidget* parent) {
    VLListTile::Options o;
    o.trailing = trailing;
    o.onTap = std::move(onTap);
    auto* tile = new VLListTile(title, o, parent);
    tile->setObjectName(QStringLiteral("securityRow.") + QLatin1String(name));
    return tile;
}
}  // namespace

SecurityProtectOptionSheet::SecurityProtectOptionSheet(std::function<void(int)> callback, QWidget* parent)
    : QWidget(parent), _callback(std::move(callback)), _type(local_auth::getSecurityProtectType()) {
    setObjectName(QStringLiteral("securityProtectSheet"));
    const S s = S::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 16, 16, 12);
    headerColumn->setSpacing(6);
    auto* title = new QLabel(s.security_protect_title(), header);
    title->setObjectName(QStringLiteral("securityProtectTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont f = title->font();
    f.setPixelSize(18);
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    headerColumn->addWidget(title);
    // Without a fingerprint or face check only the PIN can be meant.
    auto* hint = new QLabel(local_auth::isSecurityBioSupported() ? s.security_protect_by_both_hint()
                                                                 : s.security_protect_by_code_hint(),
                            header);
    hint->setObjectName(QStringLiteral("securityProtectHint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    theme().bodySmall.withColor(theme().hintColor).applyTo(hint);
    headerColumn->addWidget(hint);
    column->addWidget(header);

    // The biometric check suspends, and the sheet may be gone when it resumes, so these handlers
    // carry a guarded pointer instead of a plain this.
    QPointer<SecurityProtectOptionSheet> self(this);
    if (local_auth::isSecurityBioSupported()) {
        _bioSwitch = new VLSwitchWidget(false, [self](bool) { unawaited(_toggleBio(self)); });
        _bioSwitch->setObjectName(QStringLiteral("securitySwitch.bio"));
        column->addWidget(
            securityRow(s.security_protect_by_bio(), "bio", _bioSwitch, [self] { unawaited(_toggleBio(self)); }, this));
    }
    _codeSwitch = new VLSwitchWidget(false, [this](bool) { _toggleCode(); });
    _codeSwitch->setObjectName(QStringLiteral("securitySwitch.code"));
    column->addWidget(securityRow(s.security_protect_by_code(), "code", _codeSwitch, [this] { _toggleCode(); }, this));
    column->addWidget(securityRow(s.security_protect_by_none(), "none", nullptr, [this] { _clearAuth(); }, this));
    column->addSpacing(12);
    // Both switches were built as off; this sets them from the stored type. It must follow the
    // creation of _codeSwitch, which _showState uses without a null check.
    _showState();
}

OverlayRoute* SecurityProtectOptionSheet::show(QWidget* context, std::function<void(int)> callback) {
    return showSheet(context, [callback](QWidget* parent) -> QWidget* {
        return new SecurityProtectOptionSheet(callback, parent);
    });
}

void SecurityProtectOptionSheet::_showState() {
    // There is no biometric switch on devices without that check, even if the stored type is 1 or
    // 3.
    if (_bioSwitch) _bioSwitch->setValue(_type == 1 || _type == 3);
    _codeSwitch->setValue(_type == 2 || _type == 3);
}

bool SecurityProtectOptionSheet::_store(int type, const std::optional<QString>& pin) {
    if (local_auth::saveSecurityType(type, pin)) return true;
    // The lock stays as it was, and the switches show it so (a tapped switch
    // may have moved already); the sheet stays open for another try.
    functions::toastHeld(S::of().security_protect_save_failed());
    _showState();
    return false;
}

// Call only after _store has returned true. The callback is copied to a local first, so it stays
// alive even if running it destroys the sheet.
void SecurityProtectOptionSheet::_changed(int type) {
    _type = type;
    _showState();
    const auto callback = _callback;
    if (callback) callback(type);
}

QCoro::Task<> SecurityProtectOptionSheet::_toggleBio(QPointer<SecurityProtectOptionSheet> self) {
    if (!self) co_return;
    const int type = self->_type;
    if (type == 1 || type == 3) {
        // Turning biometrics off keeps a PIN that is also on: 3 becomes 2, while 1 becomes -1. No
        // check is asked for in this direction.
        const int next = type == 3 ? 2 : -1;
        if (self->_store(next)) self->_changed(next);
        co_return;
    }
    const int result = co_await local_auth::showBioAuth(ToastGravity::Center);
    // Tests the pointer again because the sheet can close during the wait. Any result but 1 leaves
    // the stored type alone.
    if (!self || result != 1) co_return;
    // Reads _type afresh instead of using the copy from before the wait: 2 becomes 3, anything
    // else becomes 1.
    const int next = self->_type == 2 ? 3 : 1;
    if (!self->_store(next)) co_return;
    functions::toast(S::of().security_protect_opened());
    self->_changed(next);
}

void SecurityProtectOptionSheet::_toggleCode() {
    if (_type == 2 || _type == 3) {
        // The mirror of the biometric case: 3 becomes 1, and 2 becomes -1.
        const int next = _type == 3 ? 1 : -1;
        if (_store(next)) _changed(next);
        return;
    }
    // The row and the switch both lead here, so a second tap must not stack another popup. The
    // guarded pointer turns null once the route is deleted, which allows the next one.
    if (_codePopup) return;
    QPointer<SecurityProtectOptionSheet> self(this);
    _codePopup = showSheet(this, [self](QWidget* parent) -> QWidget* {
        auto* box = new QWidget(parent);
        box->setObjectName(QStringLiteral("securityCodeSetPopup"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(8, 8, 8, 12);
        column->setSpacing(8);
        column->addWidget(new LocalAuthCodeSetWidget(
            [self](const QString& pin) {
                if (self) self->_onCodeSet(pin);
            },
            box));
        auto* cancel = new VLSecondaryButton(S::of().common_cancel(), [box] { closeRoute(box); }, {}, box);
        cancel->setObjectName(QStringLiteral("securityCodeSetCancel"));
        column->addWidget(cancel);
        return box;
    });
}

void SecurityProtectOptionSheet::_onCodeSet(const QString& pin) {
    // Closes before saving, so a failed save brings the user back to the sheet with the old type
    // showing.
    if (_codePopup) _codePopup->close();
    const int next = _type == 1 ? 3 : 2;
    if (!_store(next, pin)) return;
    functions::toast(S::of().security_protect_opened());
    _changed(next);
}

void SecurityProtectOptionSheet::_clearAuth() {
    if (_type == -1) {
        closeRoute(this);
        return;
    }
    if (!_store(-1)) return;
    _type = -1;
    _showState();
    functions::toast(S::of().security_protect_closed());
    // Copied before the route closes, since closing can end the sheet's life; after that only the
    // local is used. The caller thus hears of -1 once closing has been requested, which is why
    // _changed isn't used here.
    const auto callback = _callback;
    closeRoute(this);
    if (callback) callback(-1);
}
