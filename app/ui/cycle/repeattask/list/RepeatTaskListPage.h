#pragma once

#include "bean/RepeatTask.h"
#include "database/InstallmentDao.h"
#include "ui/cycle/plan_list_kit.h"
#include "ui/widget/TapArea.h"

using RepeatTaskListView = PlanListView<RepeatTask>;

// The recurring tasks of the signed-in user, stored in the repeat-task table
// and refreshed from repeat_task/list.
class RepeatTaskListPresenterImpl : public PlanListPresenter<RepeatTask, RepeatTaskDao> {
public:
    static inline const QString kSortKey = QStringLiteral("repeattask_sort");
    static inline const QString kRefreshKey = QStringLiteral("repeat_ref_time_");

    RepeatTaskListPresenterImpl(RepeatTaskListView* view, QObject* owner);

    // Field 0 creation time, 1 status, 2 run count, 3 bill type; any other
    // number orders by creation time.
    static QString sortColumn(int field);
};

// One task as a card: picture, title, remark and status; the amount and the
// run count; the schedule and the next run, with the button that opens the
// task's bills. A tap elsewhere opens the task form.
class RepeatTaskItemWidget : public TapArea {
    Q_OBJECT
public:
    RepeatTaskItemWidget(const RepeatTask& task, QWidget* parent = nullptr);

    const RepeatTask& task() const { return _task; }

    // The amount text: money + |fee| and, with a fee or coupon, the bracket
    // ("(手续费12.50)"); empty bracket without one.
    static std::pair<QString, QString> amountTexts(const RepeatTask& task);
    // The line under the schedule: next run, nothing (paused) or "不再执行".
    static std::optional<QString> statusLine(const RepeatTask& task);

private:
    void _openBills();

    RepeatTask _task;
};

// The second tab of the plans screen.
class RepeatTaskListPage : public PlanListPage<RepeatTask, RepeatTaskListPresenterImpl> {
    Q_OBJECT
public:
    explicit RepeatTaskListPage(OnListLoaded onListLoaded = {}, QWidget* parent = nullptr);

    const QList<RepeatTask>& tasks() const { return _items; }

protected:
    EventMap initEventBus() override;
    QWidget* buildItem(int index, QWidget* parent) override;
    void openAdd() override;
};
