/*
 * Lists the bills an installment plan leads to, under a header with the amount, the fee and their
 * sum. The sheet keeps its own copy of the plan, and both the rows and the totals are worked out
 * from it. loadFromDB generates the rows instead of reading storage, while needRefresh and
 * loadFromAPI decline any remote load. buildTitle and buildItem then supply the header and the
 * rows.
 */
#include "ui/installment/InstallmentPlanBillsSheet.h"

#include "core/Clock.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/bill/widget/bill_item.h"
#include "ui/installment/installment_utils.h"
#include "ui/theme/ThemeManager.h"
#include "utils/date_utils.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Builds one column of the header, the amount above its label. The object name goes on the amount
// label, so the three figures can be told apart by name.
QWidget* planHeaderFigure(QWidget* parent, double amount, const QString& label, const char* name) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 8, 16, 8);
    col->setSpacing(2);
    auto* value = new QLabel(date_utils::formatMoney(amount), box);
    value->setObjectName(QString::fromLatin1(name));
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignCenter);
    buildMoneyBoldText().applyTo(value);
    auto* text = new QLabel(label, box);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    theme().bodySmall.withColor(theme().hintColor).applyTo(text);
    col->addWidget(value);
    col->addWidget(text);
    return box;
}

}  // namespace

InstallmentPlanBillsSheet::InstallmentPlanBillsSheet(Installment installment, QWidget* parent)
    : AbsListSheet<Bill>(ListSheetConfig{S::of().installment_plan(), std::nullopt, false, std::nullopt}, std::nullopt,
                         parent),
      _installment(std::move(installment)) {
    setObjectName(QStringLiteral("installmentPlanBillsSheet"));
}

// The builder captures the plan by value, so the caller's object may change or go away once this
// returns.
OverlayRoute* InstallmentPlanBillsSheet::show(QWidget* context, const Installment& installment) {
    return showSheet(context, [installment](QWidget* sheet) -> QWidget* {
        return new InstallmentPlanBillsSheet(installment, sheet);
    });
}

QCoro::Task<std::optional<InstallmentPlanBillsSheet::List>> InstallmentPlanBillsSheet::loadFromDB() {
    const QList<Bill> bills = installment_utils::generatePlanBills(_installment);
    co_return List(bills.begin(), bills.end());
}

// The rows follow entirely from the plan held here, so a server copy could add nothing.
QCoro::Task<bool> InstallmentPlanBillsSheet::needRefresh(std::optional<List>) { co_return false; }

QCoro::Task<std::optional<InstallmentPlanBillsSheet::List>> InstallmentPlanBillsSheet::loadFromAPI() {
    co_return std::nullopt;
}

QWidget* InstallmentPlanBillsSheet::buildTitle(const QString& title, const std::optional<QString>&) {
    auto* header = new QWidget();
    auto* col = new QVBoxLayout(header);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    std::optional<QString> subtitle;
    // The note about the row limit appears only above kMaxPlanRows; a count equal to the limit
    // shows none, and a missing count is read as 0.
    if (_installment.totalCount.value_or(0) > installment_utils::kMaxPlanRows)
        subtitle = S::of().installment_plan_max_tips();
    col->addWidget(new SheetTitleWidget(title, subtitle, {}, header));
    auto* divider = new QFrame(header);
    divider->setFixedHeight(1);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1; background: %1;").arg(theme().dividerColor.name(QColor::HexArgb)));
    col->addWidget(divider);
    auto* figures = new QWidget(header);
    auto* row = new QHBoxLayout(figures);
    row->setContentsMargins(0, 0, 0, 0);
    const S s = S::of();
    row->addWidget(planHeaderFigure(figures, _installment.totalMoney, s.installment_total_money(), "planTotalMoney"), 1);
    row->addWidget(planHeaderFigure(figures, _installment.totalFee, s.installment_total_fee(), "planTotalFee"), 1);
    // The sum goes through Decimal because adding doubles directly leaves binary residue: 0.1 +
    // 0.2 gives 0.30000000000000004.
    row->addWidget(planHeaderFigure(figures, Decimal::add(_installment.totalMoney, _installment.totalFee),
                                    s.installment_total_pay(), "planTotalPay"),
                   1);
    col->addWidget(figures);
    return header;
}

// The last argument tells the row whether the bill still lies ahead. A bill dated exactly at the
// current second no longer counts as ahead.
QWidget* InstallmentPlanBillsSheet::buildItem(const Bill& item, int index) {
    return bill_item::buildInstallmentPlanBillItemRow(nullptr, item, index, item.time > Clock::nowSec());
}
