/*
 * Asks for a planned bill's total and, where the bill type offers them, a coupon or a fee, and
 * hands the answer back as one signed pair. The constructor spreads the incoming pair over the
 * fields, the two optional fields empty each other while the user types, and confirming reads the
 * texts again, checks them and joins them into a new pair. Between opening and confirming the
 * field texts are the only copy of the amounts. A field that is not offered stays null, so later
 * code tests the pointer and not the bill type.
 */
#include "ui/cycle/repeattask/submit/bill_money_input_dialog.h"

#include "build_settings.h"
#include "generated/l10n.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/DialogFrame.h"
#include "ui/common/TipsSheets.h"
#include "ui/common/VLDialogReact.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/OptionRows.h"
#include "utils/functions.h"
#include "utils/money/VLMoneyFormatter.h"
#include "utils/money/money_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace bill_money_dialog_detail {

constexpr int kMoneyLength = 12;

// A null field reads as 0.0, and blanks around the number are trimmed before it is parsed.
double readMoney(const QLineEdit* field) {
    return field ? VLMoneyFormatter::string2Double(field->text().trimmed(), 0) : 0.0;
}

// Without thousands separators, because the text goes into an editable field and readMoney has to
// parse it again.
QString moneyText(double value) {
    return date_utils::formatMoney(value, {.keepInt = true, .withThousands = false});
}

QString tipsIcon(const char* name) {
    return QString::fromUtf8(build_settings::kPublicImageHost) + QStringLiteral("repeattask/") +
           QString::fromLatin1(name);
}

}  // namespace bill_money_dialog_detail

BillMoneyInputDialog::BillMoneyInputDialog(int billType, const BillMoneyPair& pair, OnConfirm onConfirm,
                                           QWidget* parent)
    : QWidget(parent), _billType(billType), _confirmCallback(std::move(onConfirm)) {
    using namespace bill_money_dialog_detail;
    setObjectName(QStringLiteral("billMoneyInputDialog"));
    const S s = S::of();
    // Any type but 1 offers the coupon. That includes -1, which the form passes while no type is
    // chosen yet.
    const bool coupon = offersCoupon(billType);
    const bool fee = offersFee(billType);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(s.money_input_dialog_title(), this);
    theme().titleMedium.withWeight(700).applyTo(title);
    titles->addWidget(title);
    if (coupon && fee) {
        auto* sub = new QLabel(s.money_input_dialog_sub_title(), this);
        sub->setObjectName(QStringLiteral("moneyDialogSubtitle"));
        theme().bodySmall.withColor(theme().hintColor).applyTo(sub);
        titles->addWidget(sub);
    }
    header->addLayout(titles, 1);
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("moneyDialogHelp"));
    help->setAutoRaise(true);
    help->setText(QStringLiteral("?"));
    help->setToolTip(s.common_tips());
    connect(help, &QToolButton::clicked, this, [this] { showTipsSheet(); });
    header->addWidget(help, 0, Qt::AlignTop);
    column->addLayout(header);

    _total = new QLineEdit(this);
    if (coupon) _coupon = new QLineEdit(this);
    if (fee) _fee = new QLineEdit(this);
    // The sign of the value picks its field: {100, 5} fills total 100 and fee 5, {100, -5} fills
    // total 100 and coupon 5. A zero leaves its field empty. A value whose field the type does not
    // offer is not shown, and confirming then returns 0 for it.
    if (pair.total > 0) _total->setText(moneyText(pair.total));
    if (_fee && pair.value > 0) _fee->setText(moneyText(pair.value));
    if (_coupon && pair.value < 0) _coupon->setText(moneyText(-pair.value));

    column->addWidget(_buildInputWidget(_total, s.total_amount()));
    if (_coupon) column->addWidget(_buildInputWidget(_coupon, s.coupon()));
    if (_fee) column->addWidget(_buildInputWidget(_fee, s.fee()));
    // The rows name their fields; these names come after.
    _total->setObjectName(QStringLiteral("moneyTotal"));
    if (_coupon) _coupon->setObjectName(QStringLiteral("moneyCoupon"));
    if (_fee) _fee->setObjectName(QStringLiteral("moneyFee"));
    if (_coupon && _fee) {
        // Fee and coupon exclude each other while the dialog is open.
        connect(_coupon, &QLineEdit::textChanged, this, [this] {
            // clear() makes the other field emit textChanged as well, but that field then reads 0,
            // so its handler does nothing and the two cannot keep calling each other. Typing 0
            // leaves the other field alone.
            if (readMoney(_coupon) > 0) _fee->clear();
        });
        connect(_fee, &QLineEdit::textChanged, this, [this] {
            if (readMoney(_fee) > 0) _coupon->clear();
        });
    }

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addWidget(VLDialogReact::buildCancelButton(this), 1);
    auto* confirm = _buildDialogButton(this, s.common_confirm(), theme().scheme.secondary, Qt::white,
                                       [this] { _onConfirm(); });
    confirm->setObjectName(QStringLiteral("moneyDialogConfirm"));
    confirm->setDefault(true);
    buttons->addWidget(confirm, 1);
    column->addSpacing(8);
    column->addLayout(buttons);
    // Queued, so the focus is asked for from the event loop, after the constructor has returned
    // and the caller could place the dialog in a window.
    QMetaObject::invokeMethod(_total, qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
}

OverlayRoute* BillMoneyInputDialog::show(QWidget* context, int billType, const BillMoneyPair& pair,
                                         OnConfirm onConfirm) {
    DialogReactOptions o;
    o.content = new BillMoneyInputDialog(billType, pair, std::move(onConfirm));
    return showVLDialogReact(context, std::move(o), true);
}

QWidget* BillMoneyInputDialog::_buildInputWidget(QLineEdit* field, const QString& label) {
    OptionEditItemOptions o;
    o.lengthLimit = bill_money_dialog_detail::kMoneyLength;
    o.isMoney = true;
    o.hintText = date_utils::formatMoney(0.0, {.withThousands = false});
    // No action of its own on Enter: the key goes on to the dialog, whose
    // default button (Confirm) takes it from every field, as in any desktop
    // dialog; Tab goes from one field to the next.
    return new OptionEditItem(label, field, o, this);
}

// Total 100 with fee 5 is answered as {100, 5}, with coupon 5 as {100, -5}, with neither as {100,
// 0}. A failed check shows a toast and leaves the dialog open with the texts as typed.
void BillMoneyInputDialog::_onConfirm() {
    using bill_money_dialog_detail::readMoney;
    const S s = S::of();
    const double total = readMoney(_total);
    // The negated comparison also refuses a NaN, which total <= 0 would let pass.
    if (!(total > 0)) {
        functions::toast(s.alert_no_money());
        return;
    }
    double value = 0.0;
    if (_fee) {
        const double fee = readMoney(_fee);
        // Equal amounts pass: a fee of 100 on a total of 100 is accepted. The coupon check below
        // has the same limit.
        if (total < fee) {
            functions::toast(s.bill_fee_can_not_than_total_money());
            _fee->setFocus();
            return;
        }
        if (fee > 0) value = fee;
    }
    if (_coupon) {
        const double coupon = readMoney(_coupon);
        if (total < coupon) {
            functions::toast(s.bill_coupon_can_not_than_total_money());
            _coupon->setFocus();
            return;
        }
        if (coupon > 0) value = -coupon;
    }
    // Callback and pair are taken into locals first, because closing the route can take this
    // dialog with it. Nothing after closeRoute may read a member or a field.
    const auto callback = _confirmCallback;
    const BillMoneyPair pair{total, value};
    closeRoute(this);
    if (callback) callback(pair);
}

void BillMoneyInputDialog::showTipsSheet() {
    using bill_money_dialog_detail::tipsIcon;
    const S s = S::of();
    // Only the coupon's text depends on the type; the fee tile is listed even when the dialog has
    // no fee field.
    const bool transfer = _billType == 2 || _billType == 3;
    std::vector<TileItem> items{
        {s.fee(), s.fee_for_transfer_hint() + QLatin1Char('\n') + s.fee_for_transfer_eg(), tipsIcon("ic_fee.svg")},
        {s.coupon(),
         transfer ? s.coupon_hint_transfer() + QLatin1Char('\n') + s.coupon_eg_2()
                  : s.coupon_hint_spend() + QLatin1Char('\n') + s.coupon_eg_1(),
         tipsIcon("ic_coupon.svg")},
    };
    BaseTipsListSheet::Options o;
    o.confirmText = s.common_i_see();
    o.onConfirm = [](BaseTipsListSheet* sheet) { closeRoute(sheet); };
    showSheet(this, [title = s.common_tips(), items, o](QWidget*) { return new TileTipsListSheet(title, items, o); });
}
