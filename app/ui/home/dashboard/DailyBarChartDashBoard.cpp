#include "ui/home/dashboard/DailyBarChartDashBoard.h"

#include "bean/BookConfig.h"
#include "book/BookManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/HomePageData.h"
#include "ui/home/home_state.h"
#include "ui/theme/ThemeManager.h"
#include "utils/money/money_format.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QLabel>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {
constexpr double kChartRatio = 2.5;
}

DailyBarChartDashBoard::DailyBarChartDashBoard(QWidget* parent) : HomeMonthCard(buildCardBg(), parent) {
    setObjectName(QStringLiteral("dailyBarChartDashBoard"));
    const auto& t = themeProvider().current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    auto* title = new QLabel(S::of().stat_title_spend_bar(), this);
    t.bodyLarge.withSize(16).withWeight(QFont::Bold).applyTo(title);
    column->addWidget(title);
    _caption = new QLabel(this);
    _caption->setObjectName(QStringLiteral("dailyCaption"));
    t.bodySmall.applyTo(_caption);
    column->addWidget(_caption);
    _chart = new dashboard::RatioChartView(kChartRatio, 0, this);
    column->addWidget(_chart);
    watchHomeData();
}

QString DailyBarChartDashBoard::caption() const { return _caption->text(); }

QList<double> DailyBarChartDashBoard::barValues() const {
    QList<double> out;
    const auto series = _chart->chart()->series();
    if (series.isEmpty()) return out;
    const auto sets = static_cast<QBarSeries*>(series.first())->barSets();
    for (int i = 0; sets.size() == 1 && i < sets.first()->count(); ++i) out << sets.first()->at(i);
    return out;
}

void DailyBarChartDashBoard::redraw() {
    const DateFilter& month = home_page::homeTimeProvider();
    const auto range =
        BookConfig::getTimeRangeInSec(month.year, month.month, BookManager::bookManager().currentBook().config);
    _daily = dashboard::buildDailySpend(homeData().monthList(), range);
    _caption->setText(dashboard::dailyCaption(_daily));

    QChart* chart = _chart->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto* set = new QBarSet(S::of().spend());
    set->setColor(getBillColor(0));
    set->setBorderColor(Qt::transparent);
    QStringList labels;
    double top = 0;
    for (int i = 0; i < _daily.days.size(); ++i) {
        *set << _daily.spend[i];
        labels << QString::number(_daily.days[i].day());
        top = qMax(top, _daily.spend[i]);
    }
    auto* series = new QBarSeries();
    series->append(set);
    series->setBarWidth(0.6);
    chart->addSeries(series);

    const QColor c = dashboard::axisColor();
    QColor grid = c;
    grid.setAlphaF(0.2);
    QFont small = font();
    small.setPixelSize(10);
    auto* x = new QBarCategoryAxis();
    x->append(labels);
    x->setLabelsColor(c);
    x->setLabelsFont(small);
    x->setGridLineVisible(false);
    x->setLinePenColor(grid);
    auto* y = new QValueAxis();
    y->setRange(0, top > 0 ? top * 1.1 : 1);
    y->setTickCount(5);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelsColor(c);
    y->setLabelsFont(small);
    y->setGridLineColor(grid);
    y->setLineVisible(false);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);
}
