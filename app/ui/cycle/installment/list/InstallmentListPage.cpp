/*
 * Supplies the installment side of the generic plan list: which server call and sort columns the
 * presenter uses, how one plan is drawn as a card, and the page's tips and sort choices. The list
 * machinery itself sits in the PlanListPresenter and PlanListPage templates, which get their data
 * through PlanListSource and ask buildItem for the cards. A tap on a card opens the detail page
 * with the card's own copy of the plan. The sort numbers link two places here, the page's field
 * list and sortColumn, and must agree.
 */
#include "ui/cycle/installment/list/InstallmentListPage.h"

#include "core/Clock.h"
#include "core/network/api/InstallmentAPI.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/cycle/installment/detail/InstallmentDetailPage.h"
#include "ui/installment/InstallmentSubmitPage.h"
#include "ui/installment/installment_utils.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "utils/date_utils.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// Nothing in the source is bound to this object: sortColumn is static and the fetching lambda
// captures nothing, taking the user id and sort as arguments with each call.
InstallmentListPresenterImpl::InstallmentListPresenterImpl(InstallmentListView* view, QObject* owner)
    : PlanListPresenter(view,
                        PlanListSource{kSortKey, kRefreshKey, &InstallmentListPresenterImpl::sortColumn,
                                       [](QString uid, SortFilter sort) { return InstallmentAPI().list(uid, sort); }},
                        owner) {}

// Turns a menu's field number into a column name, so 4 gives "starttime". The default branch
// serves 0 and also any number that no longer has a meaning, which keeps an ordering in place
// instead of an empty name.
QString InstallmentListPresenterImpl::sortColumn(int field) {
    switch (field) {
    case 1: return QStringLiteral("status");
    case 2: return QStringLiteral("totalmoney");
    case 3: return QStringLiteral("money");
    case 4: return QStringLiteral("starttime");
    default: return QStringLiteral("createtime");
    }
}

// Joins category and name with a dash: category "Home" and name "Sofa" give "Home-Sofa", and
// without a category just "Sofa". A category that has no name still adds the dash, giving "-Sofa".
QString InstallmentItemWidget::title(const Installment& plan) {
    const QString name = plan.name.value_or(QString());
    if (plan.data && plan.data->category)
        return plan.data->category->name.value_or(QString()) + QStringLiteral("-") + name;
    return name;
}

InstallmentItemWidget::InstallmentItemWidget(const Installment& plan, const QDateTime& now, QWidget* parent)
    : TapArea(parent), _plan(plan) {
    using plan_list_kit::styledLabel;
    setObjectName(QStringLiteral("installmentItem"));
    setCursor(Qt::PointingHandCursor);
    const S s = S::of();
    const ThemeData& t = theme();
    QVBoxLayout* col = plan_list_kit::buildPlanCard(this, QMargins(16, 14, 16, 14));
    // The column belongs to the card rather than to this widget, so the labels below are parented
    // to the card it sits in.
    QWidget* card = col->parentWidget();

    auto* header = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    titles->addWidget(styledLabel(title(plan), t.bodyMedium.withWeight(QFont::DemiBold), card, "installmentTitle"));
    titles->addWidget(styledLabel(plan.data ? plan.data->asset.value_or(QString()) : QString(), buildHintTextStyle(),
                                  card, "installmentAccount"));
    header->addLayout(titles, 1);
    // A missing status counts as 0. With withPaused false, 0 is not shown as suspended but gets
    // the badge's default text.
    header->addWidget(plan_list_kit::buildStatusBadge(plan.status.value_or(0), false, card), 0, Qt::AlignTop);
    col->addLayout(header);

    col->addWidget(plan_list_kit::buildPlanDivider(card));

    auto* amounts = new QHBoxLayout();
    // The third cell is summed with Decimal::add because plain double addition leaves residue, as
    // in 0.1 + 0.2 giving 0.30000000000000004.
    const std::pair<double, QString> cells[] = {{plan.money, s.installment_left_money()},
                                                {plan.fee, s.installment_left_fee()},
                                                {Decimal::add(plan.money, plan.fee), s.installment_total_pay()}};
    int index = 0;
    for (const auto& [value, name] : cells) {
        auto* cell = new QVBoxLayout();
        cell->setSpacing(2);
        // The three cells share the width equally; the outer two hug the card's edges and the
        // middle one is centred.
        const Qt::Alignment align = index == 0 ? Qt::AlignLeft : index == 1 ? Qt::AlignHCenter : Qt::AlignRight;
        QLabel* money = styledLabel(date_utils::formatMoney(value), buildMoneyBoldText(), card);
        money->setObjectName(QStringLiteral("installmentAmount%1").arg(index));
        cell->addWidget(money, 0, align);
        cell->addWidget(styledLabel(name, buildHintTextStyle(), card), 0, align);
        amounts->addLayout(cell, 1);
        ++index;
    }
    col->addLayout(amounts);

    auto* box = new DecoratedBox(buildCardBg({.bgColor = t.pageBackground, .cornerSize = 6}), card);
    box->setObjectName(QStringLiteral("installmentDates"));
    auto* boxRow = new QHBoxLayout(box);
    boxRow->setContentsMargins(12, 8, 12, 8);
    auto* dates = new QVBoxLayout();
    dates->setSpacing(2);
    dates->addWidget(styledLabel(s.installment_start_date() + QStringLiteral(" ") +
                                     date_utils::time2Date(plan.startInSec.value_or(0), QStringLiteral("-")),
                                 t.bodySmall, box, "installmentStart"));
    // Only a plan with status 1 has a next date to show; for the others the box holds the start
    // date alone. The date is worked out against the now passed in, not a clock read here.
    if (plan.status.value_or(0) == 1) {
        const QDate next = installment_utils::getInstallmentNextRepeatDate(plan.startInSec.value_or(0), now);
        dates->addWidget(styledLabel(s.installment_next_date_prefix() + QStringLiteral(" ") +
                                         date_utils::format2Date(next.startOfDay()),
                                     t.bodySmall, box, "installmentNext"));
    }
    boxRow->addLayout(dates, 1);
    // Periods run over total, such as "3/12"; a missing count is shown as 0.
    boxRow->addWidget(styledLabel(QString::number(plan.count.value_or(0)) + QStringLiteral("/") +
                                      QString::number(plan.totalCount.value_or(0)),
                                  t.bodyMedium.withWeight(QFont::Bold), box, "installmentPeriods"));
    col->addWidget(box);

    // Reads the member copy at tap time. The constructor's plan reference may point into a list
    // that has since been replaced.
    setOnTap([this] { gotoPage(this, new InstallmentDetailPage(_plan)); });
}

// The order of the pairs is the order in the sort menu; the numbers are what sortColumn
// understands. A new choice needs an entry in both.
InstallmentListPage::InstallmentListPage(OnListLoaded onListLoaded, QWidget* parent)
    : PlanListPage(std::move(onListLoaded),
                   {S::of().installment_tips1(), S::of().installment_tips2(), S::of().installment_tips3(),
                    S::of().installment_tips4()},
                   {{0, S::of().installment_sort_time()},
                    {4, S::of().installment_sort_start()},
                    {1, S::of().installment_sort_status()},
                    {2, S::of().installment_sort_total_money()},
                    {3, S::of().installment_sort_money()}},
                   parent) {
    setObjectName(QStringLiteral("installmentListPage"));
    // Hides plans and tips together, since both lie in the body. The refresh indicator and the
    // floating buttons are outside it and stay usable.
    setBodyVisible(false);
}

BasePage::EventMap InstallmentListPage::initEventBus() {
    return {{QStringLiteral("install_refresh_loc"), [this](const EventPayload&) { onRefreshEvent(); }}};
}

QWidget* InstallmentListPage::buildItem(int index, QWidget* parent) {
    // _items here is the list of plans, not the layout of the same name in PlanListPageBase. The
    // index must lie inside that list.
    return new InstallmentItemWidget(_items.at(index), Clock::now(), parent);
}

void InstallmentListPage::openAdd() { gotoPage(this, new InstallmentSubmitPage()); }
