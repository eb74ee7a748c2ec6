#pragma once

#include "ui/home/dashboard/dashboard_compute.h"
#include "ui/home/dashboard/dashboard_widgets.h"

class QBarSeries;
class QBarSet;

// Each budget's spending beside its limit as a pair of bars; hovering a
// group darkens it and shows its figures.
class BudgetCategoryCompareChartBarWidget : public dashboard::RatioChartView {
    Q_OBJECT
public:
    BudgetCategoryCompareChartBarWidget(const dashboard::BudgetCompareData& data,
                                        const dashboard::CompareColors& colors, QWidget* parent = nullptr);

    const dashboard::BudgetCompareData& data() const { return _data; }
    int touchedIndex() const { return _touched; }
    // A touch on group index, -1 for none; redraws only when it changes.
    void onTouch(int index);
    // The colour rod `rod` of group `group` is drawn in now.
    QColor rodColorAt(int group, int rod) const;
    QStringList bottomLabels() const;
    // How many times the bars were drawn (first draw included).
    int drawCount() const { return _draws; }
    QString tooltipAt(int group) const;

private:
    void _build();
    void _applyColors();

    dashboard::BudgetCompareData _data;
    dashboard::CompareColors _colors;
    int _touched = -1;
    int _draws = 0;
    QBarSet* _sets[2] = {};
    QStringList _labels;
};

// The home month's budgets as a compare chart on a square card; takes no
// room when the month has no budgets.
class BudgetCategoryCompareChart : public dashboard::HomeMonthCard {
    Q_OBJECT
public:
    explicit BudgetCategoryCompareChart(QWidget* parent = nullptr);

    // The chart now shown; null when there is none.
    BudgetCategoryCompareChartBarWidget* chartWidget() const { return _chart; }

    static BudgetCategoryCompareChartBarWidget* buildChart(const QList<UserBudget>& budgets, QWidget* parent);

protected:
    void redraw() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _fitChart();

    BudgetCategoryCompareChartBarWidget* _chart = nullptr;
};
