/*
 * Shows the month's budgets as pairs of bars on a card. When the home data changes, redraw()
 * throws the old chart away and buildChart() makes a new one from the budgets, or none when there
 * are none. The bar widget builds its series and axes once, in _build(); after that a hover only
 * moves the touched index and recolours the bars. The card itself sets the chart's size, after
 * each redraw and each resize.
 */
#include "ui/home/dashboard/BudgetCategoryCompareChart.h"

#include "ui/base/base.h"
#include "ui/home/HomePageData.h"
#include "ui/theme/ThemeManager.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCursor>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QToolTip>
#include <QValueAxis>

namespace {

constexpr double kCompareChartRatio = 1.5;
constexpr int kMaxChartHeight = 200;

}  // namespace

BudgetCategoryCompareChartBarWidget::BudgetCategoryCompareChartBarWidget(const dashboard::BudgetCompareData& data,
                                                                         const dashboard::CompareColors& colors,
                                                                         QWidget* parent)
    : RatioChartView(0, 0, parent), _data(data), _colors(colors) {
    setObjectName(QStringLiteral("budgetCompareBars"));
    _build();
}

void BudgetCategoryCompareChartBarWidget::_build() {
    QChart* chart = this->chart();
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(150);
    chart->setAnimationEasingCurve(QEasingCurve::Linear);
    auto* series = new QBarSeries();
    // One bar set per rod: group i is made of the i-th value of both sets, so the sets must stay
    // equally long. The series owns the sets and the chart owns the series.
    for (int rod = 0; rod < 2; ++rod) {
        _sets[rod] = new QBarSet(QString());
        _sets[rod]->setBorderColor(Qt::transparent);
        _sets[rod]->setSelectedColor(_colors.touched[rod]);
        for (const auto& pair : _data.pairs) *_sets[rod] << pair[rod];
        series->append(_sets[rod]);
    }
    series->setBarWidth(0.5);
    chart->addSeries(series);

    const QColor c = dashboard::axisColor();
    const QColor faint = dashboard::withOpacity(c, 0.4);
    QFont small = font();
    small.setPixelSize(10);
    auto* x = new QBarCategoryAxis();
    // Labels are keyed from 1 while groups count from 0: group 2 looks up key 3 and, without one,
    // gets three zero-width spaces. The axis drops a repeated category, which would shift the
    // later labels under the wrong groups.
    for (int i = 0; i < _data.pairs.size(); ++i) {
        // Categories must differ; groups without a category get distinct
        // invisible texts.
        _labels << _data.labels.value(i + 1, QString(i + 1, QChar(0x200B)));
    }
    x->append(_labels);
    x->setLabelsColor(c);
    x->setLabelsFont(small);
    x->setGridLineVisible(false);
    x->setLinePen(QPen(faint, 0.4));
    auto* y = new QValueAxis();
    // An axis needs some height: with lower and upper both 0 the range becomes 0 to 1.
    y->setRange(_data.lower, _data.upper > _data.lower ? _data.upper : _data.lower + 1);
    // Dynamic ticks start from the anchor 0, so an interval of 50 on a range of -20 to 120 puts
    // lines at 0, 50 and 100. Without a positive interval the axis keeps its fixed tick count.
    if (_data.gridInterval > 0) {
        y->setTickType(QValueAxis::TicksDynamic);
        y->setTickAnchor(0);
        y->setTickInterval(_data.gridInterval);
    }
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelsColor(c);
    y->setLabelsFont(small);
    y->setGridLinePen(QPen(faint, 0.4));
    y->setLinePen(QPen(faint, 0.4));
    // The series can attach only axes that belong to the same chart, so both are added first.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
    connect(series, &QBarSeries::hovered, this, [this](bool status, int index, QBarSet*) {
        onTouch(status ? index : -1);
        if (status) QToolTip::showText(QCursor::pos(), tooltipAt(index), this);
    });
    _applyColors();
}

void BudgetCategoryCompareChartBarWidget::onTouch(int index) {
    if (index == _touched) return;
    _touched = index;
    _applyColors();
}

// The touched group is marked through the bars' selection, whose colour _build() has set on each
// set. The old selection is cleared first, since selectBar() adds to it; index -1 leaves nothing
// selected.
void BudgetCategoryCompareChartBarWidget::_applyColors() {
    ++_draws;
    for (int rod = 0; rod < 2; ++rod) {
        _sets[rod]->setColor(_colors.bar[rod]);
        _sets[rod]->deselectAllBars();
        if (_touched >= 0) _sets[rod]->selectBar(_touched);
    }
}

// The group must exist: at() does not accept an index outside the pairs.
QColor BudgetCategoryCompareChartBarWidget::rodColorAt(int group, int rod) const {
    return dashboard::rodColor(_colors, _data.pairs.at(group)[rod], rod, group == _touched);
}

// Groups without a label give an empty string here, not the invisible text the axis carries.
QStringList BudgetCategoryCompareChartBarWidget::bottomLabels() const {
    QStringList out;
    for (int i = 0; i < _data.pairs.size(); ++i) out << _data.labels.value(i + 1);
    return out;
}

QString BudgetCategoryCompareChartBarWidget::tooltipAt(int group) const {
    const auto& pair = _data.pairs.at(group);
    return dashboard::budgetTooltipText(pair[0], pair[1]);
}

BudgetCategoryCompareChart::BudgetCategoryCompareChart(QWidget* parent)
    : HomeMonthCard(buildCardBg({.cornerSize = 0}), parent) {
    setObjectName(QStringLiteral("budgetCategoryCompareChart"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    watchHomeData();
}

BudgetCategoryCompareChartBarWidget* BudgetCategoryCompareChart::buildChart(const QList<UserBudget>& budgets,
                                                                            QWidget* parent) {
    if (budgets.isEmpty()) return nullptr;
    const auto& t = themeProvider().current();
    const dashboard::CompareColors colors{{getBillColor(0), getBillColor(1)},
                                          {getBillColor(0, true), getBillColor(1, true)},
                                          dashboard::withOpacity(t.hintColor, 0.3)};
    return new BudgetCategoryCompareChartBarWidget(dashboard::buildBudgetCompare(budgets), colors, parent);
}

void BudgetCategoryCompareChart::redraw() {
    // The pointer is cleared at once because a month without budgets assigns no new chart, and
    // _fitChart() and chartWidget() would otherwise use the deleted one. Deleting the widget also
    // takes it out of the layout.
    delete _chart;
    _chart = nullptr;
    const MonthBillList& list = homeData().monthList();
    if (list.hasBudget()) _chart = buildChart(list.budgets->budgets, this);
    setVisible(_chart != nullptr);
    if (_chart) static_cast<QHBoxLayout*>(layout())->addWidget(_chart, 0, Qt::AlignHCenter);
    // A new chart needs its size now, as no resize event comes while the card's width stays the
    // same.
    _fitChart();
}

void BudgetCategoryCompareChart::resizeEvent(QResizeEvent* e) {
    HomeMonthCard::resizeEvent(e);
    _fitChart();
}

// At most 200 high and 1.5 times as wide as high, within the card's inset.
void BudgetCategoryCompareChart::_fitChart() {
    if (!_chart) return;
    // 24 is the left and right layout margin of 12 each. A card 174 wide leaves 150, giving a
    // chart of 150 by 100; one 624 wide would give a height of 400, which is capped to 200, so the
    // chart is 300 by 200.
    const int room = qMax(0, width() - 24);
    const int h = qMin(kMaxChartHeight, int(room / kCompareChartRatio));
    _chart->setFixedSize(int(h * kCompareChartRatio), h);
}
