#pragma once

#include "bean/Category.h"
#include "bean/RangeBillList.h"
#include "bean/filter/DateFilter.h"
#include "ui/base/BasePage.h"
#include "ui/search/BaseFilterPanel.h"
#include "ui/statistics/category/CategoryStatPresenter.h"

#include <QAbstractButton>
#include <QList>
#include <functional>
#include <optional>
#include <vector>

class BillListView;
class FilterDatePeriodButton;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class StatTopItemsCellWidget;
class SwitchButton;
class VLRefreshAppBarButton;

// The period panel of the category page: the last two years, all time and
// a custom range. It edits its own copy of the page's filter, taken when
// the panel is made; a chip answers at once, a range on confirm. A range
// whose start lies after its end is taken as it is (it holds no bills).
class CategoryDateFilterPanel : public BaseFilterPanel {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const DateFilter&)>;
    CategoryDateFilterPanel(const DateFilter& filter, OnChanged onChanged, QWidget* parent = nullptr);

    const DateFilter& workingFilter() const { return _working; }
    void chooseLast2Year();
    void chooseAll();
    void pickStart(const QDateTime& day);
    void pickEnd(const QDateTime& day);
    void confirm();

private:
    void _refresh();
    void _openPicker(bool start);

    DateFilter _working;
    OnChanged _onChanged;
    FilterDatePeriodButton* _last2 = nullptr;
    FilterDatePeriodButton* _all = nullptr;
    FilterDatePeriodButton* _start = nullptr;
    FilterDatePeriodButton* _end = nullptr;
    QAbstractButton* _confirm = nullptr;
};

// The funnel of the app bar that opens the period panel; drawn in the
// secondary colour while a custom period is chosen.
class CategoryFilterButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CategoryFilterButton(QWidget* parent = nullptr);
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _highlighted = false;
};

// The statistics of one category (with its sub-categories) over a year, a
// month, a range or all time: the totals and averages, a bar chart per
// month or day, a donut of the category and its children, and the bills
// grouped by month or day. The period starts at the current year; the
// strip of years and months and the panel change it.
class CategoryStatPage : public BasePage, public CategoryStatView {
    Q_OBJECT
public:
    explicit CategoryStatPage(Category category, QWidget* parent = nullptr);
    ~CategoryStatPage() override;

    void onGetData(const std::optional<QList<Bill>>& bills, bool final) override;
    void loadData(bool refreshForce = false);

    const Category& category() const { return _category; }
    DateFilter& dateFilter() { return _date; }
    bool isLoaded() const { return _loaded; }
    bool isCustomFilter() const;
    bool showValueLabel() const { return _showValueLabel; }
    const RangeBillListBase& list() const;
    // The period line under the name: "2026年度", "2026.03", a range or all.
    static QString periodText(const DateFilter& filter);
    bool isPanelOpen() const { return _panelOpen; }
    void togglePanel();
    void closePanel();
    CategoryDateFilterPanel* panel() const { return _panel; }
    // The statistics card's cells, title and value each.
    QList<StatTopItemsCellWidget*> cells() const { return _cells; }
    BillListView* billList() const { return _bills; }

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _buildContent(QWidget* content);
    void _rebuild();
    QWidget* _buildStatLayout(QWidget* parent);
    void _onPeriodChanged();
    void _placeOverlays();

    Category _category;
    DateFilter _date;
    ChangeNotifier::Listener _dateListener;
    RangeBillListDay _dayList;
    RangeBillListMonth _monthList;
    bool _byDay = false;
    CategoryStatPresenterImpl* _presenter;
    bool _showValueLabel = false;
    bool _loaded = false;
    bool _panelOpen = false;
    // The window class the statistics card was laid out for.
    int _layoutClass = -1;

    QStackedLayout* _stack = nullptr;
    QLabel* _periodLabel = nullptr;
    VLRefreshAppBarButton* _refreshButton = nullptr;
    CategoryFilterButton* _filterButton = nullptr;
    QWidget* _body = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _statSlot = nullptr;
    QWidget* _emptyHint = nullptr;
    BillListView* _bills = nullptr;
    QWidget* _dimmer = nullptr;
    CategoryDateFilterPanel* _panel = nullptr;
    QList<StatTopItemsCellWidget*> _cells;
};
