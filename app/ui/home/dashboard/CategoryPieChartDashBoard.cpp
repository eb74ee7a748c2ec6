/*
 * Shows the month's statistics of one kind as a donut with a short list beside it, or a text when
 * there are no statistics. New home data goes through redraw(), which computes the statistics and
 * calls _draw(); the switch goes through setKind(), which draws again from the statistics already
 * held. _draw() picks the page of the stacked layout and builds the donut and the list rows anew
 * each time.
 */
#include "ui/home/dashboard/CategoryPieChartDashBoard.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/HomePageData.h"
#include "ui/home/dashboard/CategoryStatItemSimpleWidget.h"
#include "ui/statistics/chart/StatPieView.h"
#include "ui/statistics/chart/stat_chart_cards.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/switches.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr double kAreaRatio = 2.5;
constexpr int kTopCount = 5;
// The donut's own width to height beside the top list.
constexpr double kDashboardPieRatio = 1.8;
}  // namespace

CategoryPieChartDashBoard::CategoryPieChartDashBoard(QWidget* parent) : HomeMonthCard(buildCardBg(), parent) {
    setObjectName(QStringLiteral("categoryPieChartDashBoard"));
    const auto& t = themeProvider().current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    auto* area = new dashboard::RatioBox(kAreaRatio, 0, this);
    _area = new QStackedLayout(area->content());
    _empty = new QLabel(area->content());
    _empty->setObjectName(QStringLiteral("categoryEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    t.bodySmall.applyTo(_empty);
    _area->addWidget(_empty);

    _chartRow = new QWidget(area->content());
    auto* row = new QHBoxLayout(_chartRow);
    row->setContentsMargins(0, 0, 0, 0);
    // Kept because _draw() later inserts the donut at index 0, to the left of the list.
    _chartRowLayout = row;
    _top = new QWidget(_chartRow);
    _top->setObjectName(QStringLiteral("dashboardTopList"));
    _topRows = new QVBoxLayout(_top);
    _topRows->setContentsMargins(0, 0, 0, 0);
    _topRows->setSpacing(6);
    row->addWidget(_top, 1);
    _area->addWidget(_chartRow);
    column->addWidget(area);

    _switch = new SwitchButton({S::of().spend(), S::of().income()}, _kind, [this](int index) { setKind(index); }, this);
    column->addWidget(_switch, 0, Qt::AlignHCenter);
    watchHomeData();
}

void CategoryPieChartDashBoard::setKind(int kind) {
    // Anything but 1 counts as spending, so setKind(7) selects 0. The switch is set too, so that a
    // kind chosen from code also shows there.
    _kind = kind == 1 ? 1 : 0;
    _switch->setSelectedIndex(_kind);
    _draw();
}

void CategoryPieChartDashBoard::redraw() {
    _stats = dashboard::computeCategoryStats(homeData().monthStatistics());
    _draw();
}

QString CategoryPieChartDashBoard::emptyText() const {
    return _area->currentWidget() == _empty ? _empty->text() : QString();
}

QStringList CategoryPieChartDashBoard::topTexts() const {
    QStringList out;
    // isHidden() tells whether the list itself was hidden; isVisible() would also be false
    // whenever the whole dashboard is not on screen.
    if (_top->isHidden()) return out;
    for (auto* item : _top->findChildren<CategoryStatItemSimpleWidget*>(Qt::FindDirectChildrenOnly)) out << item->text();
    return out;
}

QList<double> CategoryPieChartDashBoard::sliceValues() const {
    QList<double> out;
    if (_chart)
        for (const auto& slice : _chart->slices()) out << slice.value;
    return out;
}

QList<QColor> CategoryPieChartDashBoard::sliceColors() const {
    QList<QColor> out;
    if (_chart)
        for (const auto& slice : _chart->slices()) out << slice.color;
    return out;
}

void CategoryPieChartDashBoard::_draw() {
    if (_stats.isEmpty()) {
        _empty->setText(_kind == 1 ? S::of().common_no_income_data() : S::of().common_no_spend_data());
        _area->setCurrentWidget(_empty);
        return;
    }
    _area->setCurrentWidget(_chartRow);
    const QList<CategoryStat>& rows = _stats.ofKind(_kind);

    // The statistics screen's donut, without amounts on the slices and
    // nothing in the hole.
    CategoryPieOptions options;
    options.chartRatio = kDashboardPieRatio;
    // The cast is unchecked and holds only while buildCategoryPieChart() returns a StatPieView.
    auto* pie = static_cast<StatPieView*>(
        buildCategoryPieChart(_chartRow, rows, _stats.totalOfKind(_kind), _kind == 1 ? 1 : 0, options));
    pie->setObjectName(QStringLiteral("dashboardCategoryPie"));
    // The old donut is destroyed only when control returns to the event loop, so it leaves the
    // layout now; otherwise both would share the row until then.
    if (_chart) {
        _chartRowLayout->removeWidget(_chart);
        _chart->deleteLater();
    }
    _chart = pie;
    _chartRowLayout->insertWidget(0, _chart, 1);

    // The stretches are items without a widget; deleting their null widget does nothing.
    while (QLayoutItem* item = _topRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // When the chosen kind has no rows although the statistics are not empty, the list is hidden
    // and the donut, built from no rows, stands alone.
    _top->setVisible(!rows.isEmpty());
    if (rows.isEmpty()) return;
    const auto& t = themeProvider().current();
    auto* title = new QLabel(S::of().top_5(), _top);
    t.bodySmall.withWeight(QFont::Bold).applyTo(title);
    // This stretch and the one after the rows keep the list centred vertically, however few rows
    // it has.
    _topRows->addStretch(1);
    _topRows->addWidget(title);
    const QList<CategoryStat> top = dashboard::topRows(rows, kTopCount);
    // The index is passed on as the row's position, from which its dot gets its colour.
    for (int i = 0; i < top.size(); ++i) _topRows->addWidget(new CategoryStatItemSimpleWidget(top[i], i, _top));
    _topRows->addStretch(1);
}
