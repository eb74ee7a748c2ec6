/*
 * Fills the shared plan list with recurring tasks. The presenter hands the base its settings keys,
 * the column for each sort field and the server request; the page supplies tips, sort entries and
 * one card per stored item. Each card is laid out once in its constructor from a task and is not
 * updated later: a new list answer builds the cards again. The amount and status texts come from
 * static functions that need only the task.
 */
#include "ui/cycle/repeattask/list/RepeatTaskListPage.h"

#include "bean/Bill.h"
#include "build_settings.h"
#include "core/network/api/RepeatTaskAPI.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/category/category_item.h"
#include "ui/cycle/repeattask/detail/RepeatTaskDetailPage.h"
#include "ui/cycle/repeattask/repeat_task_utils.h"
#include "ui/cycle/repeattask/submit/repeattask_submit_page.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/VLRefreshIndicator.h"
#include "utils/date_utils.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace repeat_task_list_detail {

// The white glyph of a transfer (two arrows) or a repayment (a card) on the
// hint-coloured circle.
class TypeCircle : public QWidget {
public:
    TypeCircle(qint64 type, QWidget* parent) : QWidget(parent), _type(type) { setFixedSize(28, 28); }

protected:
    // The filled circle is drawn without a pen, then the glyph with a white pen and no brush, so
    // the repayment card stays an outline. Coordinates are fixed for the 28 x 28 size set in the
    // constructor.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme().hintColor);
        p.drawEllipse(rect());
        p.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        // Each arrow has half a head: the upper one at its right end, the lower one at its left,
        // so they point opposite ways.
        if (_type == Bill::TYPE_TRANSFER) {
            p.drawLine(QPointF(8, 11), QPointF(20, 11));
            p.drawLine(QPointF(17, 8), QPointF(20, 11));
            p.drawLine(QPointF(8, 17), QPointF(20, 17));
            p.drawLine(QPointF(8, 17), QPointF(11, 20));
        } else {
            p.drawRoundedRect(QRectF(7, 9, 14, 10), 2, 2);
            p.drawLine(QPointF(7, 12.5), QPointF(21, 12.5));
        }
    }

private:
    qint64 _type;
};

// A missing type counts as 0. Transfers and repayments get the painted circle even when the task
// has a category; other types show the category's icon.
QWidget* buildPicture(const RepeatTask& task, QWidget* parent) {
    const qint64 type = task.type.value_or(0);
    if (type == Bill::TYPE_TRANSFER || type == Bill::TYPE_REPAY) return new TypeCircle(type, parent);
    const std::optional<Category>& category = task.data ? task.data->category : std::nullopt;
    std::optional<QString> icon = category ? category->icon : std::nullopt;
    // Without a category, or with one whose icon is missing or empty, the general picture is used,
    // so the icon view gets a name to load in each case.
    if (!icon || icon->isEmpty())
        icon = QString::fromUtf8(build_settings::kPublicImageHost) + QStringLiteral("cateic_other.png");
    QWidget* circle = category_item::buildCategoryIconView(
        parent, category ? category->name.value_or(QString()) : QString(), icon, false, theme().hintColor, true);
    // The same size as TypeCircle, so the titles of all cards start at the same place.
    circle->setFixedSize(28, 28);
    return circle;
}

}  // namespace repeat_task_list_detail

RepeatTaskListPresenterImpl::RepeatTaskListPresenterImpl(RepeatTaskListView* view, QObject* owner)
    : PlanListPresenter(view,
                        PlanListSource{kSortKey, kRefreshKey, &RepeatTaskListPresenterImpl::sortColumn,
                                       [](QString uid, SortFilter sort) { return RepeatTaskAPI().list(uid, sort); }},
                        owner) {}

// The number may come from the stored sort setting as well as from the menu, so each number must
// yield a real column; field 0 is served by the default branch.
QString RepeatTaskListPresenterImpl::sortColumn(int field) {
    switch (field) {
    case 1: return QStringLiteral("status");
    case 2: return QStringLiteral("count");
    case 3: return QStringLiteral("type");
    default: return QStringLiteral("createtime");
    }
}

// The sign of the fee only picks the word; both texts use its absolute value. Money 100 with fee
// 12.5 shows 112.5 and a fee bracket of 12.5; money 100 with fee -5 shows 105 and a coupon bracket
// of 5. A task without data shows a zero amount and no bracket.
std::pair<QString, QString> RepeatTaskItemWidget::amountTexts(const RepeatTask& task) {
    const double money = task.data ? task.data->money : 0.0;
    const double fee = task.data ? task.data->fee : 0.0;
    if (fee == 0) return {date_utils::formatMoney(money), QString()};
    const S s = S::of();
    const QString word = fee > 0 ? s.fee() : s.coupon_short();
    return {date_utils::formatMoney(Decimal::add(money, std::fabs(fee))),
            QStringLiteral("(") + word + date_utils::formatMoney(std::fabs(fee)) + QStringLiteral(")")};
}

// A missing status counts as 0 and gives no line. Status 1 is the one value for which a next date
// is worked out; any other number reads as no longer running.
std::optional<QString> RepeatTaskItemWidget::statusLine(const RepeatTask& task) {
    const qint64 status = task.status.value_or(0);
    if (status == 0) return std::nullopt;
    const S s = S::of();
    if (status != 1) return s.repeattask_not_run_anymore();
    const std::optional<QDateTime> next =
        task.data ? repeat_task_utils::getNextRepeatTime(task.data->repeat, task.data->start.value_or(QString()))
                  : std::nullopt;
    // No date comes back for an unknown repeat type, for a week or month rule without values, or
    // when the start date can't be read and the rule is not a yearly one.
    if (!next) return s.not_support();
    return date_utils::format2Date(*next) + QStringLiteral("(") + date_utils::getWeekInCN(*next) +
           QStringLiteral(")") + s.repeattast_next_time_suffix();
}

// The layout is built from the parameter, while _task keeps a copy for the taps that come later.
RepeatTaskItemWidget::RepeatTaskItemWidget(const RepeatTask& task, QWidget* parent) : TapArea(parent), _task(task) {
    namespace rd = repeat_task_list_detail;
    using plan_list_kit::styledLabel;
    setObjectName(QStringLiteral("repeatTaskItem"));
    setCursor(Qt::PointingHandCursor);
    const S s = S::of();
    const ThemeData& t = theme();
    QVBoxLayout* col = plan_list_kit::buildPlanCard(this, QMargins(16, 14, 16, 12));
    // The labels take the card as their parent, not this row, because the column layout is
    // installed on the card.
    QWidget* card = col->parentWidget();

    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    header->addWidget(rd::buildPicture(task, card), 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    const std::optional<Category>& category = task.data ? task.data->category : std::nullopt;
    QString title = Bill::getBillTitle(task.type.value_or(0), false);
    if (category) title += QStringLiteral("-") + category->name.value_or(QString());
    titles->addWidget(styledLabel(title, t.bodyMedium.withWeight(QFont::DemiBold), card, "repeatTaskTitle"));
    const QString remark = task.data ? task.data->remark.value_or(QString()) : QString();
    if (!remark.isEmpty()) titles->addWidget(styledLabel(remark, buildHintTextStyle(), card, "repeatTaskRemark"));
    header->addLayout(titles, 1);
    header->addWidget(plan_list_kit::buildStatusBadge(task.status.value_or(0), true, card), 0, Qt::AlignTop);
    col->addLayout(header);

    auto* amounts = new QHBoxLayout();
    auto* moneyCol = new QVBoxLayout();
    moneyCol->setSpacing(2);
    moneyCol->addWidget(styledLabel(s.repeattask_money(), buildHintTextStyle(), card));
    auto* moneyLine = new QHBoxLayout();
    moneyLine->setSpacing(2);
    // An empty bracket means there is neither fee nor coupon, and then no second label is made.
    const auto [money, bracket] = amountTexts(task);
    moneyLine->addWidget(
        styledLabel(money, buildMoneyBoldText(getBillColor(int(task.type.value_or(0)))), card, "repeatTaskMoney"));
    if (!bracket.isEmpty()) {
        // The bracket text has lost the sign, so the fee is read again to choose the colour.
        const double fee = task.data ? task.data->fee : 0.0;
        moneyLine->addWidget(styledLabel(bracket, TextStyle{getBillColor(fee > 0 ? 0 : 1), 12, std::nullopt, {}}, card,
                                         "repeatTaskFee"),
                             0, Qt::AlignBottom);
    }
    // Takes up the spare width so that the amount and its bracket stay together at the left.
    moneyLine->addStretch(1);
    moneyCol->addLayout(moneyLine);
    amounts->addLayout(moneyCol, 1);
    auto* countCol = new QVBoxLayout();
    countCol->setSpacing(2);
    countCol->addWidget(styledLabel(s.repeattask_count(), buildHintTextStyle(), card), 0, Qt::AlignRight);
    countCol->addWidget(styledLabel(QString::number(task.count.value_or(0)), buildMoneyBoldText(), card,
                                    "repeatTaskCount"),
                        0, Qt::AlignRight);
    amounts->addLayout(countCol);
    col->addLayout(amounts);

    col->addWidget(plan_list_kit::buildPlanDivider(card));

    auto* rule = new QHBoxLayout();
    auto* ruleCol = new QVBoxLayout();
    ruleCol->setSpacing(2);
    // Stays empty for a task without data; the label is added all the same.
    QString ruleText;
    if (task.data)
        ruleText = repeat_task_utils::getRepeatDescription(task.data->repeat) + QStringLiteral(" ") +
                   repeat_task_utils::getRepeatEnd(task.data->end);
    QLabel* ruleLabel = styledLabel(ruleText, buildHintTextStyle(), card, "repeatTaskRule");
    // A rule with many chosen days can be longer than the card is wide, so it wraps.
    ruleLabel->setWordWrap(true);
    ruleCol->addWidget(ruleLabel);
    // A task with status 0 has no line here, so its card is one line shorter.
    if (const auto line = statusLine(task))
        ruleCol->addWidget(styledLabel(*line, buildHintTextStyle(), card, "repeatTaskNext"));
    rule->addLayout(ruleCol, 1);
    auto* bills = new QToolButton(card);
    bills->setObjectName(QStringLiteral("repeatTaskBills"));
    bills->setAccessibleName(s.repeattask_bill_record2());
    bills->setToolTip(s.repeattask_bill_record2());
    bills->setIcon(kitIcon(KitIconKind::List, 18, t.hintColor));
    bills->setIconSize(QSize(18, 18));
    bills->setCursor(Qt::PointingHandCursor);
    bills->setFixedSize(36, 28);
    bills->setStyleSheet(QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 4px; background: transparent; }")
                             .arg(cssColor(t.hintColor)));
    connect(bills, &QToolButton::clicked, this, [this] { _openBills(); });
    rule->addWidget(bills, 0, Qt::AlignVCenter);
    col->addLayout(rule);

    // The lambda reads the row's own _task. The constructor's parameter refers to an element of
    // the page's list, which the next answer replaces, so it must not be captured by reference.
    setOnTap([this] { gotoPage(this, new RepeatTaskSubmitPage(_task)); });
}

// The detail page takes the task by value, so it doesn't depend on this row, which a refresh may
// replace while the page is open.
void RepeatTaskItemWidget::_openBills() { gotoPage(this, new RepeatTaskDetailPage(_task)); }

// The numbers must agree with sortColumn. The chosen number is also saved with the sort setting,
// so renumbering the entries would change what a saved sort means.
RepeatTaskListPage::RepeatTaskListPage(OnListLoaded onListLoaded, QWidget* parent)
    : PlanListPage(std::move(onListLoaded),
                   {S::of().repeattask_tips_1(), S::of().repeattask_tips_2(), S::of().repeattask_tips_3()},
                   {{0, S::of().repeattast_sort_time()},
                    {1, S::of().repeattast_sort_status()},
                    {2, S::of().repeattast_sort_count()},
                    {3, S::of().repeattast_sort_type()}},
                   parent) {
    setObjectName(QStringLiteral("repeatTaskListPage"));
}

// The payload is not used. The event makes the presenter read the table again, so a sender must
// have stored its change before sending it; the server is asked only if the table is empty or its
// stamp has expired.
BasePage::EventMap RepeatTaskListPage::initEventBus() {
    return {{QStringLiteral("repeattask_refresh_loc"), [this](const EventPayload&) { onRefreshEvent(); }}};
}

// The index must lie below itemCount(), as at() does not accept one out of range. The parent owns
// the new card.
QWidget* RepeatTaskListPage::buildItem(int index, QWidget* parent) {
    return new RepeatTaskItemWidget(_items.at(index), parent);
}

// Passes no task, unlike a tap on a card, which hands the form that card's task.
void RepeatTaskListPage::openAdd() { gotoPage(this, new RepeatTaskSubmitPage()); }
