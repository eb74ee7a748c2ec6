#pragma once

#include "ui/home/dashboard/dashboard_compute.h"
#include "ui/home/dashboard/dashboard_widgets.h"

class QBarCategoryAxis;
class QBarSet;
class QLabel;
class QValueAxis;

// The home month's spending per day as bars, one per day of the book month,
// with the largest and smallest single spending above the chart.
class DailyBarChartDashBoard : public dashboard::HomeMonthCard {
    Q_OBJECT
public:
    explicit DailyBarChartDashBoard(QWidget* parent = nullptr);

    const dashboard::DailySpend& daily() const { return _daily; }
    QString caption() const;
    // The bar values as drawn, first day first.
    QList<double> barValues() const;

protected:
    void redraw() override;

private:
    void _buildChart();

    QLabel* _caption = nullptr;
    QBarSet* _bars = nullptr;
    QBarCategoryAxis* _xAxis = nullptr;
    QValueAxis* _yAxis = nullptr;
    dashboard::RatioChartView* _chart = nullptr;
    dashboard::DailySpend _daily;
};
