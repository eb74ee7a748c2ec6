#pragma once

#include "bean/Installment.h"
#include "database/InstallmentDao.h"
#include "ui/cycle/plan_list_kit.h"
#include "ui/widget/TapArea.h"

#include <QDateTime>

using InstallmentListView = PlanListView<Installment>;

// The installment plans of the signed-in user, stored in the installment
// table and refreshed from installment/list.
class InstallmentListPresenterImpl : public PlanListPresenter<Installment, InstallmentDao> {
public:
    static inline const QString kSortKey = QStringLiteral("installment_sort");
    static inline const QString kRefreshKey = QStringLiteral("installment_ref_time_");

    InstallmentListPresenterImpl(InstallmentListView* view, QObject* owner);

    QCoro::Task<> loadList() { return startRefresh(); }
    // Field 0 creation time, 4 start time, 1 status, 2 total principal,
    // 3 remaining principal; any other number orders by creation time.
    static QString sortColumn(int field);
};

// One plan as a card: title, account and status; what is still owed; the
// start and next dates with the periods run. A tap opens the plan.
class InstallmentItemWidget : public TapArea {
    Q_OBJECT
public:
    InstallmentItemWidget(const Installment& plan, const QDateTime& now, QWidget* parent = nullptr);

    const Installment& plan() const { return _plan; }
    static QString title(const Installment& plan);

private:
    Installment _plan;
};

// The first tab of the plans screen. Its body stays empty until the first
// answer after the presenter exists.
class InstallmentListPage : public PlanListPage<Installment, InstallmentListPresenterImpl> {
    Q_OBJECT
public:
    explicit InstallmentListPage(OnListLoaded onListLoaded = {}, QWidget* parent = nullptr);

    const QList<Installment>& plans() const { return _items; }

protected:
    EventMap initEventBus() override;
    QWidget* buildItem(int index, QWidget* parent) override;
    void openAdd() override;
};
