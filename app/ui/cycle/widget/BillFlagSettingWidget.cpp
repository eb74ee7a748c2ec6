/*
 * Builds a settings row on OptionItem whose trailing tag is derived from an int of flag bits. A
 * tap opens the dialog with copies of the bits and bill type; the answer updates the bits and the
 * tag, then reaches the owner.
 */
#include "ui/cycle/widget/BillFlagSettingWidget.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/billflag/BillFlagDialog.h"
#include "ui/widget/badges.h"

#include <QHBoxLayout>
#include <QPointer>

namespace bill_flag_setting_detail {

QWidget* buildTrailing() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* tag = new VLLabelWidget(QString(), 0, true, box);
    tag->setObjectName(QStringLiteral("billFlagTag"));
    row->addWidget(tag);
    row->addWidget(buildArrowIndicator(box));
    return box;
}

}  // namespace bill_flag_setting_detail

BillFlagSettingWidget::BillFlagSettingWidget(std::optional<int> flags, int billType, OnChanged onChanged,
                                             QWidget* parent)
    : OptionItem(S::of().bill_flag_title(), bill_flag_setting_detail::buildTrailing(), std::nullopt,
                 [this] { _openDialog(); }, std::nullopt, parent),
      _flags(flags.value_or(0)),
      _billType(billType),
      _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("billFlagSettingRow"));
    // buildTrailing runs inside the base initialiser, before _tag exists, so the tag is found
    // again by the object name given there. The two names must stay equal, since _refresh uses
    // _tag unchecked.
    _tag = findChild<VLLabelWidget*>(QStringLiteral("billFlagTag"));
    _refresh();
}

// Both bits are tested first, because either single test would match that case too.
QString BillFlagSettingWidget::tagText(int flags) {
    const S s = S::of();
    const bool notCount = flags & BillFlagDialog::kNotCount;
    const bool notBudget = flags & BillFlagDialog::kNotBudget;
    if (notCount && notBudget) return s.bill_flag_both();
    if (notCount) return s.bill_flag_not_count();
    if (notBudget) return s.bill_flag_not_budget();
    return {};
}

void BillFlagSettingWidget::_refresh() {
    const QString text = tagText(_flags);
    _tag->setText(text);
    _tag->setVisible(!text.isEmpty());
}

void BillFlagSettingWidget::_openDialog() {
    QPointer<BillFlagSettingWidget> self(this);
    showSheet(this, [self, flags = _flags, type = _billType](QWidget* parent) {
        return new BillFlagDialog(flags, type, [self](bool enabled, int answer) {
            // The row can be destroyed while the dialog is open.
            if (!self) return;
            if (enabled && answer != self->_flags) {
                self->_flags = answer;
                self->_refresh();
            }
            // Called after the update, so an owner reading flags() here gets the current bits.
            if (self->_onChanged) self->_onChanged(enabled, answer);
        }, parent);
    });
}
