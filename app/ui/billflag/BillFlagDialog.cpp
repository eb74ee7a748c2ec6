/*
 * Edits a bill's flag bits and the feature switch in memory and reports the outcome once. The
 * handlers change the fields first and then call _refresh(), which copies them into the controls.
 * Switching the feature off opens a warning: agreeing stores the setting and finishes the dialog,
 * backing out turns the switch on again. Both ways of finishing go through _confirm(), which
 * closes the sheet before the callback runs.
 */
#include "ui/billflag/BillFlagDialog.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/UserApiConfigs.h"
#include "core/json.h"
#include "core/network/api/UserAPI.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/DialogFrame.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/buttons.h"
#include "ui/widget/switches.h"
#include "utils/crash/unawaited.h"
#include "utils/platform_utils.h"
#include "utils/vibrate.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// The switch's name among the user's server-side settings.
const QString kBillFlagSwitchName = QStringLiteral("billflag");

}  // namespace

BillFlagDialog::BillFlagDialog(int flag, int billType, Callback callback, QWidget* parent)
    : QWidget(parent), _flag(flag), _billType(billType), _callback(std::move(callback)) {
    setObjectName(QStringLiteral("billFlagDialog"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildHeader());
    column->addWidget(_buildCheckRow(S::of().bill_flag_not_count(), kNotCount, "billFlagNotCount"));
    // For type 1 the budget box is never built and _notBudget stays null, which _refresh() has to
    // check.
    if (_billType != 1) {
        column->addWidget(_buildCheckRow(S::of().bill_flag_not_budget(), kNotBudget, "billFlagNotBudget"));
    }
    auto* confirm = new ProcessButton(S::of().common_confirm(), [this] { _confirm(); }, {}, this);
    confirm->setObjectName(QStringLiteral("billFlagConfirm"));
    auto* confirmBox = new QWidget(this);
    auto* confirmRow = new QVBoxLayout(confirmBox);
    confirmRow->setContentsMargins(12, 12, 12, 12);
    confirmRow->addWidget(confirm);
    column->addWidget(confirmBox);
    column->addWidget(_buildGuideLink());
    // This has to come last: it writes to the switch and the boxes, whose pointers are set by the
    // builders above.
    _refresh();
}

QString BillFlagDialog::guideUrl() {
    // The path is appended without a separator, so the host constant has to end with a slash.
    return QString::fromUtf8(build_settings::kDocsHost) + QStringLiteral("ji-zhang-jie-mian/not_include.html");
}

QWidget* BillFlagDialog::_buildHeader() {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 16, 0);
    row->addWidget(buildSheetTitle(header, S::of().bill_flag_title()));
    row->addStretch(1);
    // The value passed by the switch is ignored; the handler flips _billflag itself, and
    // _refresh() brings the switch in line.
    _switch = new VLSwitchWidget(_billflag, [this](bool) { _onSwitchChanged(); }, header);
    _switch->setObjectName(QStringLiteral("billFlagSwitch"));
    _switch->setAccessibleName(S::of().bill_flag_title());
    row->addWidget(_switch);
    return header;
}

// Builds one tappable row for a bit and remembers its box in the member for that bit, where
// _refresh() finds it. Any bit other than kNotCount is stored as the budget box.
QWidget* BillFlagDialog::_buildCheckRow(const QString& title, int bit, const char* objectName) {
    auto* rowArea = new TapArea(this);
    rowArea->setObjectName(QString::fromLatin1(objectName));
    rowArea->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(rowArea);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    // The row takes the tap; the box only shows the bit.
    auto* box = new QCheckBox(rowArea);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Without focus the box cannot be flipped by the keyboard either, which would change its mark
    // but not _flag.
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(title);
    row->addWidget(box);
    auto* label = new QLabel(title, rowArea);
    label->setTextFormat(Qt::PlainText);
    row->addWidget(label, 1);
    rowArea->setOnTap([this, bit] { _toggle(bit); });
    (bit == kNotCount ? _notCount : _notBudget) = box;
    return rowArea;
}

QWidget* BillFlagDialog::_buildGuideLink() {
    auto* link = new TapArea(this);
    link->setObjectName(QStringLiteral("billFlagGuide"));
    link->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(link);
    row->setContentsMargins(16, 16, 16, 16);
    auto* label = new QLabel(S::of().bill_flag_guide(), link);
    label->setTextFormat(Qt::PlainText);
    theme().bodySmall.applyTo(label);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    row->addWidget(label, 0, Qt::AlignCenter);
    link->setOnTap([this] { openWebPage(this, S::of().bill_flag_title(), guideUrl()); });
    return link;
}

void BillFlagDialog::_toggle(int bit) {
    vibrate::vibrate_click();
    // While the feature is off the boxes only show the bits.
    if (!_billflag) return;
    // Exclusive or flips just this bit: 1 with kNotBudget becomes 3, and 3 with kNotCount becomes
    // 2.
    _flag ^= bit;
    _refresh();
}

void BillFlagDialog::_onSwitchChanged() {
    // The field changes before the warning is answered, so the switch already shows off while the
    // question is open. Switching on again asks nothing.
    _billflag = !_billflag;
    if (!_billflag) {
        // The warning's callbacks may run after this dialog is gone, so they hold a guarded
        // pointer and test it.
        QPointer<BillFlagDialog> self(this);
        auto restore = [self] {
            // Once the dialog has confirmed, a late dismissal must not switch the feature back on.
            if (!self || self->_confirmed) return;
            self->_billflag = true;
            self->_refresh();
        };
        platform_utils::DialogReactOptions o;
        o.themeColor = theme().errorColor;
        o.confirmCallback = [self] {
            if (!self) return;
            // The setting is stored before confirming. Both calls rely on _billflag still being
            // false: the first returns early otherwise, and the second reports the feature as
            // disabled with flags 0.
            self->_turnOffFeature();
            self->_confirm();
        };
        o.cancelCallback = restore;
        // A warning closed by a tap outside it counts as cancelled: the
        // switch and the stored setting must agree.
        o.dismissCallback = restore;
        platform_utils::showDialogReact(this, S::of().common_tips(), S::of().bill_flag_close_hint(), o);
    }
    _refresh();
}

void BillFlagDialog::_turnOffFeature() {
    if (_billflag) return;
    UserApiConfigs::updateUserSwitch(kBillFlagSwitchName, 0);
    // The server keeps the switch per user, so there is nothing to tell it
    // without one. Not waited for: the request layer toasts a failure and the
    // local switch stays off either way.
    if (!AccountManager::isLogin()) return;
    unawaited(UserAPI().updateConfig(AccountManager::userId(), Json{{kBillFlagSwitchName.toStdString(), 0}}));
}

void BillFlagDialog::_confirm() {
    // One result per dialog, however fast the taps come.
    if (_confirmed) return;
    _confirmed = true;
    const bool enabled = _billflag;
    // Bits set earlier are dropped when the feature is off: 3 is reported as 0.
    const int flags = enabled ? _flag : 0;
    // closeThen() returns a function that is called right away. The callback and both results are
    // captured by value, so nothing is read from the dialog after it has closed.
    closeThen(this, [callback = _callback, enabled, flags] {
        if (callback) callback(enabled, flags);
    })();
}

void BillFlagDialog::_refresh() {
    _switch->setValue(_billflag);
    _notCount->setChecked((_flag & kNotCount) != 0);
    if (_notBudget) _notBudget->setChecked((_flag & kNotBudget) != 0);
}
