#pragma once

#include "bean/TimeRangeStatistics.h"
#include "ui/base/BasePage.h"
#include "ui/statistics/mvp/bill_stat_contract.h"

#include <QCoroTask>
#include <QPointer>

class BillStatFilterList;
class CategoryStatModel;
class KitListView;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class StatFilterActionButtonForMobile;
class StatFilterState;
class StatTableModel;
class StatTopItemsWidget;
class VLRefreshAppBarButton;
class VLRefreshIndicator;

// The statistics screen: a month, a year, a range or all time over the
// chosen books and members. Local figures show at once; the server's follow
// when the period is due (see StatPresenterImpl). Every filter change bumps
// the filter state's counter, and each bump reloads once.
class BillStatPage : public BasePage, public StatView {
    Q_OBJECT
public:
    // A month when both are above 0, else all time.
    BillStatPage(int year, int month, QWidget* parent = nullptr);

    void onGetData(const std::optional<TimeRangeStatistics>& statistics) override;

    StatFilterState* filters() const { return _filters; }
    StatPresenterImpl* presenter() const { return _presenter; }
    const TimeRangeStatistics& statistics() const { return _statistics; }
    int categoryKind() const { return _kind; }
    bool isCompact() const { return _compact; }
    // True while a load runs (the first one starts after the first frame)
    // or figures wait to be drawn.
    bool isLoading() const;

    void _refresh(bool force);
    void onGetFilter(const DateFilter* date, const BookFilter* books, const BookMemberFilter* members);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QCoro::Task<> _onRefresh();
    void onFilterChanged();
    void _applyLayout();
    void _buildSections();
    void _rebuildList();
    void _rebuildCategories();
    void _onClickCateStatLayout(int index);
    void _showBillListByCategory(const CategoryStat& row);
    void _showIncoming();

    StatFilterState* _filters;
    StatPresenterImpl* _presenter;
    TimeRangeStatistics _statistics;
    // The latest figures delivered and not drawn yet.
    std::optional<TimeRangeStatistics> _incoming;
    int _kind = 0;
    bool _force = false;
    bool _pending = false;
    bool _compact = false;
    bool _layoutDone = false;

    VLRefreshAppBarButton* _refreshButton = nullptr;
    StatFilterActionButtonForMobile* _filterButton = nullptr;
    VLRefreshIndicator* _indicator = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _sidePanelHolder = nullptr;
    QPointer<BillStatFilterList> _sidePanel;
    QLabel* _warning = nullptr;
    StatTopItemsWidget* _top = nullptr;
    QWidget* _sections = nullptr;
    QWidget* _memberSlot = nullptr;
    QWidget* _chartSlot = nullptr;
    QWidget* _pieSlot = nullptr;
    QWidget* _tableHeadSlot = nullptr;
    CategoryStatModel* _categoryModel = nullptr;
    KitListView* _categoryList = nullptr;
    StatTableModel* _tableModel = nullptr;
    KitListView* _tableList = nullptr;
};
