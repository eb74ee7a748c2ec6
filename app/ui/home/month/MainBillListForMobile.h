#pragma once

#include "bean/MonthBillList.h"
#include "ui/base/BasePage.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/month/MonthListSource.h"
#include "utils/VNotifier.h"

#include <QPointer>
#include <memory>
#include <vector>

class BillListView;
class QScrollArea;
class QVBoxLayout;

// The phone month list: header rows, then the home month's bills grouped
// by day, newest first. It keeps its own month list, patches it on bill
// events and reloads on account, category, sync and book events.
class MainBillListForMobile : public BasePage, public IHomeListState, public IMonthListView {
    Q_OBJECT
public:
    // Without a source factory the list uses MonthListSource::factory().
    explicit MainBillListForMobile(QWidget* parent = nullptr, MonthListSource::Factory source = {});
    ~MainBillListForMobile() override;

    // IHomeListState
    QCoro::Task<> refreshByUser() override;
    bool isEmpty() const override { return _list.isEmpty(); }
    void scrollToTop() override;

    // IMonthListView
    void onGetData(const std::optional<MonthBillList>& list, bool fromDb) override;

    QCoro::Task<> _autoRefresh(bool force, bool isInitRefresh = false);
    const MonthBillList& monthList() const { return _list; }
    bool isLoaded() const { return _loaded; }
    // The header row codes shown now (see home_month::HeadItem).
    const std::vector<int>& headRows() const { return _headRows; }
    QScrollArea* scrollArea() const { return _scroll; }
    // The month's rows (tests).
    BillListView* list() const { return _rows; }
    // Application state changes (also called by tests).
    void onAppStateChanged(Qt::ApplicationState state);
    bool _inThisMonth(const Bill& bill) const;

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onEnd() override;

private:
    void _rebuild();
    void _refreshWeeklyParams();
    void _setBudgetEntry();
    void _startTask(QCoro::Task<> task);
    QWidget* _buildHeadRow(int code, QWidget* parent);

    MonthBillList _list;
    MonthListSource::Factory _sourceFactory;
    std::unique_ptr<MonthListSource> _presenter;
    bool _loaded = false;
    qint64 _pausedAt = -1;
    bool _listeningMonth = false;
    ChangeNotifier::Listener _onMonth;
    std::vector<int> _headRows;
    QScrollArea* _scroll = nullptr;
    QWidget* _head = nullptr;
    QVBoxLayout* _headLayout = nullptr;
    BillListView* _rows = nullptr;
    QWidget* _footer = nullptr;
};
