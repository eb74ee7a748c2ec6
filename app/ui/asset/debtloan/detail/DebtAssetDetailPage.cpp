/*
 * Builds the detail screen of one debt record and carries out its actions. The header and the
 * button bars are made from the record the base class holds, so a changed state shows once they
 * are built again. Paying and appending hand that record to other pages. Finishing runs from the
 * button through a confirmation to a server request, then to the stored row, then to two bus
 * events, and last back to this page if it still exists. The finish steps and the bottom bar share
 * _finishing, which blocks a second request and gives the button its loading look.
 */
#include "ui/asset/debtloan/detail/DebtAssetDetailPage.h"

#include "account/AccountManager.h"
#include "bean/RangeBillList.h"
#include "core/EventBus.h"
#include "core/network/api/AssetAPI.h"
#include "generated/l10n.h"
#include "ui/asset/AssetHelper.h"
#include "ui/asset/debtloan/append/AppendDebtPage.h"
#include "ui/asset/debtloan/home/debt_loan_widgets.h"
#include "ui/asset/debtloan/pay/PayDebtPage.h"
#include "ui/asset/detail/CommonAssetDetailPage.h"
#include "ui/base/base.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"
#include "utils/platform_utils.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>

namespace debt_detail {

// A sub-type that is neither borrowed nor lent falls through to the dashes, so the header still
// has a caption line above the amount.
QString leftCaption(const Asset& record) {
    const S s = S::of();
    if (record.stype == Asset::STYPE_BORROWED) return s.title_debtloan_left_pay_amount();
    if (record.stype == Asset::STYPE_LENT) return s.title_debtloan_left_get_amount();
    return QStringLiteral("--");
}

// The order of the pairs is the layout: buildHeader places them two to a row, so paid stands
// beside total, start beside due date, and the creation date beside the in-count answer. A pair
// inserted in the middle shifts those after it to the other column.
QList<Item> headerItems(const Asset& record) {
    // Guards the dereference below. The empty list also makes buildHeader leave out the grid
    // together with the gap above it.
    if (!record.loanInfo) return {};
    const S s = S::of();
    const LoanInfo& loan = *record.loanInfo;
    const QString start = loan.startdate.value_or(QString());
    const QString end = loan.enddate.value_or(QString());
    // The total loses its sign, so -500 and 500 read alike, while the paid amount is shown with
    // the sign it has. A missing amount counts as 0.
    return {{s.title_debtloan_payed_amount(), date_utils::formatMoney(loan.totalpay.value_or(0))},
            {s.title_debtloan_total_amount(), date_utils::formatMoney(std::fabs(loan.money.value_or(0)))},
            // The start date's "无" is the same in every language.
            {s.title_debtloan_date(), start.isEmpty() ? QStringLiteral("无") : start},
            {s.title_pay_debt_date(), end.isEmpty() ? s.common_none() : end},
            {s.debtloan_add_date(), record.createtime ? date_utils::time2Date(*record.createtime) : QString()},
            {record.stype == Asset::STYPE_BORROWED ? s.title_debt_incount() : s.title_loan_incount(),
             record.incount == 1 ? s.common_yes() : s.common_no()}};
}

}  // namespace debt_detail

namespace {

QLabel* debtHeaderLabel(const QString& text, const char* name, const TextStyle& style, QWidget* parent) {
    QLabel* label = plainLabel(text, parent, name);
    style.applyTo(label);
    return label;
}

}  // namespace

DebtAssetDetailPage::DebtAssetDetailPage(Asset record, QWidget* parent)
    : AbsAssetDetailState(std::move(record), parent) {
    setObjectName(QStringLiteral("debtAssetDetailPage"));
}

std::unique_ptr<RangeBillListBase> DebtAssetDetailPage::makeBillList(const Asset& account) const {
    return std::make_unique<RangeBillListDebt>(account);
}

// Extends the base options instead of starting from fresh ones, so whatever the base page sets
// stays in force and just the date form differs.
BillItemOptions DebtAssetDetailPage::billItemOptions() const {
    BillItemOptions o = AbsAssetDetailState::billItemOptions();
    o.fullDate = true;
    return o;
}

// Reads the state from the record passed in, not from account(). A finished record turns the
// amount and the values grey; the captions have the hint colour in both states. The labels are
// children of the card and the card is a child of parent, so they are deleted together.
QWidget* DebtAssetDetailPage::buildHeader(QWidget* parent, const Asset& record) {
    const ThemeData& t = theme();
    const bool finished = record.status == Asset::STATUS_FINISHED;
    const QColor grey = t.hintColor;
    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), parent);
    card->setObjectName(QStringLiteral("debtDetailHeader"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(6);
    col->addWidget(debtHeaderLabel(debt_detail::leftCaption(record), "debtDetailCaption",
                                   t.bodySmall.withColor(t.hintColor), card));
    TextStyle amount = t.titleLarge.withSize(28).withWeight(QFont::Bold);
    if (finished) amount = amount.withColor(grey);
    col->addWidget(debtHeaderLabel(debt_loan_view::outstandingText(record), "debtDetailAmount", amount, card));

    const QList<debt_detail::Item> items = debt_detail::headerItems(record);
    if (!items.isEmpty()) {
        col->addSpacing(10);
        auto* grid = new QGridLayout();
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(12);
        TextStyle value = t.bodyMedium.withWeight(QFont::DemiBold);
        if (finished) value = value.withColor(grey);
        for (int i = 0; i < items.size(); ++i) {
            auto* cell = new QVBoxLayout();
            cell->setSpacing(4);
            cell->addWidget(debtHeaderLabel(items.at(i).label, "debtDetailItemLabel", t.bodySmall.withColor(t.hintColor), card));
            cell->addWidget(debtHeaderLabel(items.at(i).value, "debtDetailItemValue", value, card));
            // Fills row by row: pair 3 goes to row 1, column 1, and six pairs make three rows.
            grid->addLayout(cell, i / 2, i % 2);
        }
        col->addLayout(grid);
    }
    return card;
}

QList<QWidget*> DebtAssetDetailPage::getActions(QWidget* parent) {
    QList<QWidget*> actions;
    // The refresh action can be null, and a null widget must not get into the list handed back.
    // The others are added without such a test.
    if (QWidget* refresh = buildRefreshAction(parent)) actions << refresh;
    actions << buildEditAction(parent);
    VLAppBar::SimpleActionOptions o;
    o.title = S::of().common_delete();
    o.titleTextStyle = theme().appBarToolbarText.withColor(theme().errorColor);
    QAbstractButton* remove = VLAppBar::buildSimpleBarAction(parent, [this] { deleteAccount(); }, o);
    remove->setObjectName(QStringLiteral("debtDetailDelete"));
    actions << remove;
    return actions;
}

// A finished record gets a single button, the one that opens it again; paying and appending need
// an open record. The wording of the pay button follows the sub-type, and anything other than
// borrowed is worded as lent.
QWidget* DebtAssetDetailPage::buildBottomActions(QWidget* parent) {
    const S s = S::of();
    const bool borrowed = account().stype == Asset::STYPE_BORROWED;
    QList<QWidget*> buttons;
    if (!isFinished()) {
        auto* pay = new VLButtonCommon(borrowed ? s.tranfser_credit_simple() : s.title_pay_loan(), nullptr,
                                       [this] { _onPay(); }, parent);
        pay->setObjectName(QStringLiteral("debtDetailPay"));
        auto* append = new VLButtonCommon(s.title_debtloan_append(), nullptr, [this] { _onAppend(); }, parent);
        append->setObjectName(QStringLiteral("debtDetailAppend"));
        buttons << pay << append;
    }
    ProcessButtonOptions o;
    // Dark grey while open, a lighter grey once finished.
    o.bgColor = isFinished() ? QColor(0xD6, 0xD6, 0xD6) : QColor(0x55, 0x55, 0x55);
    o.textColor = isFinished() ? QColor(0x55, 0x55, 0x55) : QColor(Qt::white);
    // Read once, while the bar is built. This is why _doFinish calls redraw() after each change of
    // the flag; without it the button would keep its old look.
    o.loading = _finishing;
    // The icon takes the text colour, so the colour has to be set before this line: the optional
    // is dereferenced without a test.
    o.icon = new KitIconWidget(KitIconKind::DoubleCheck, 18, *o.textColor);
    auto* finish = new ProcessButton(isFinished() ? s.title_debtloan_finish_status() : s.title_debtloan_finish(),
                                     [this] { _beforeFinish(); }, o, parent);
    finish->setObjectName(QStringLiteral("debtDetailFinish"));
    buttons << finish;
    return asset_detail::buildBottomBar(parent, buttons);
}

// Paying is refused with a toast when the balance rounds to zero: 0.004 becomes 0.00 and stops
// here, while 0.01 opens the pay page.
void DebtAssetDetailPage::_onPay() {
    // Compared in cents: a settled record has nothing left to repay.
    if (Decimal::round(account().money, 2) == 0) {
        functions::toast(S::of().debgloan_has_cleared());
        return;
    }
    gotoPage(this, new PayDebtPage(account()));
}

void DebtAssetDetailPage::_onAppend() { gotoPage(this, AppendDebtPage::forRecord(account())); }

void DebtAssetDetailPage::_beforeFinish() {
    // No question is asked while a request runs. _doFinish tests the flag again, because the
    // answer to the dialog comes later, when another request may have begun.
    if (_finishing) return;
    const S s = S::of();
    platform_utils::DialogReactOptions o;
    // The dialog's answer can arrive after the page is destroyed. The guarded pointer is null by
    // then and the confirmation does nothing.
    QPointer<DebtAssetDetailPage> self(this);
    o.confirmCallback = [self] {
        if (self) unawaited(self->_doFinish());
    };
    platform_utils::showDialogReact(this, s.common_tips(),
                                    isFinished() ? s.debtloan_cancel_finish_msg() : s.debtloan_finish_msg(), o);
}

// The page may be destroyed while the request is under way, and the coroutine still runs on to
// store the result. What it needs after the await is therefore copied into locals first, and
// members are touched only after self has been tested.
QCoro::Task<> DebtAssetDetailPage::_doFinish() {
    if (_finishing) co_return;
    QPointer<DebtAssetDetailPage> self(this);
    // Set before the await, so a second call returns at its first line. It is cleared at the end
    // for a successful and a failed result alike; otherwise the button would stay in its loading
    // state.
    _finishing = true;
    redraw();
    // Taken once and used for the request and for the write, so both concern the same user even if
    // another one signs in meanwhile.
    const QString uid = AccountManager::userId();
    const qint64 id = account().assetId;
    // One request finishes and reopens: the server flips what it holds, which
    // the stored record tells better than the page's copy.
    const bool finished = AssetHelper::storedOf(uid, id).value_or(account()).status == Asset::STATUS_FINISHED;
    const APIResult result = co_await AssetAPI().finish(uid, id);
    // A failed result changes no row and sends no event; the record keeps its state and the button
    // can be used again.
    if (result.isSuccess()) {
        // The server holds the new state: it is stored whether or not the
        // page is still open, though only the state, and only while its user
        // is signed in. Repayments deleted meanwhile stay taken off.
        const std::optional<Asset> stored =
            AssetHelper::storeStatus(uid, id, finished ? Asset::STATUS_SHOWN : Asset::STATUS_FINISHED);
        if (stored) {
            // The events go out even if this page has closed, since the row has changed. The
            // second carries the sub-type, which DebtLoanHomePage compares with its own so that
            // just the list of that kind reloads.
            EventBus& bus = EventBus::eventBus();
            bus.sendEvent(QStringLiteral("asset.refresh_local"));
            bus.sendEvent(QStringLiteral("asset.refresh_debt_local"), stored->stype);
            if (self) onChangeAsset(*stored);
        } else {
            qWarning() << "debt detail: the finished state was not stored";
        }
    }
    // Past this point members are used again, so a destroyed page has to end here.
    if (!self) co_return;
    _finishing = false;
    redraw();
}
