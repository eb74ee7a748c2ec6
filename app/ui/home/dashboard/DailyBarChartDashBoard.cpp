/*
 * Shows the spending of each day of the home month as bars with a caption above. _buildChart()
 * makes the bar set, series and axes once; redraw() then keeps these objects and replaces their
 * values, categories and range. The day numbers are not axis labels: redraw() hands them to the
 * chart view, which paints them below the plot in its foreground. The positions in the bars, the
 * categories and the day numbers must match, as one index stands for the same day in all three.
 */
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
#include <QPainter>
#include <QValueAxis>
#include <QVBoxLayout>

namespace {

constexpr double kDailyChartRatio = 2.5;
constexpr int kLabelRoom = 16;

// Bars with a day number under some of them: the category axis would elide
// labels that crowd, so the view writes the chosen ones itself.
class DailyChartView : public dashboard::RatioChartView {
public:
    explicit DailyChartView(QWidget* parent) : RatioChartView(kDailyChartRatio, 0, parent) {
        // The bottom margin is the strip in which drawForeground() writes the day numbers.
        chart()->setMargins(QMargins(0, 0, 0, kLabelRoom));
    }
    QStringList dayLabels;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override {
        RatioChartView::drawForeground(painter, rect);
        const auto series = chart()->series();
        // Mapping a value to a position needs a series to take the axes from.
        if (series.isEmpty()) return;
        QFont f = font();
        f.setPixelSize(10);
        painter->setFont(f);
        painter->setPen(dashboard::axisColor());
        const qreal y = chart()->mapToScene(chart()->plotArea().bottomLeft()).y() + 2;
        for (int i = 0; i < dayLabels.size(); ++i) {
            if (dayLabels[i].isEmpty()) continue;
            // On a category axis the middle of category i lies at the value i, so the index itself
            // serves as the x value. The text box is 40 wide around it: a middle at 100 gives 80
            // to 120.
            const qreal x = chart()->mapToScene(chart()->mapToPosition(QPointF(i, 0), series.first())).x();
            painter->drawText(QRectF(x - 20, y, 40, kLabelRoom), Qt::AlignHCenter | Qt::AlignTop, dayLabels[i]);
        }
    }
};

}  // namespace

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
    _chart = new DailyChartView(this);
    column->addWidget(_chart);
    // Comes before watchHomeData(), because redraw() uses the bars and axes made here.
    _buildChart();
    watchHomeData();
}

QString DailyBarChartDashBoard::caption() const { return _caption->text(); }

QList<double> DailyBarChartDashBoard::barValues() const {
    QList<double> out;
    for (int i = 0; i < _bars->count(); ++i) out << _bars->at(i);
    return out;
}

void DailyBarChartDashBoard::_buildChart() {
    QChart* chart = _chart->chart();
    // The series takes over the bar set and the chart takes over the series and axes, so the
    // pointers kept here last as long as the chart holds them.
    _bars = new QBarSet(S::of().spend());
    _bars->setColor(getBillColor(0));
    _bars->setBorderColor(Qt::transparent);
    auto* series = new QBarSeries();
    series->append(_bars);
    series->setBarWidth(0.6);
    chart->addSeries(series);

    const QColor c = dashboard::axisColor();
    const QColor grid = dashboard::withOpacity(c, 0.2);
    QFont small = font();
    small.setPixelSize(10);
    _xAxis = new QBarCategoryAxis();
    _xAxis->setLabelsVisible(false);
    _xAxis->setGridLineVisible(false);
    _xAxis->setLinePenColor(grid);
    _yAxis = new QValueAxis();
    _yAxis->setLabelFormat(QStringLiteral("%.0f"));
    _yAxis->setLabelsColor(c);
    _yAxis->setLabelsFont(small);
    _yAxis->setGridLineColor(grid);
    _yAxis->setLineVisible(false);
    chart->addAxis(_xAxis, Qt::AlignBottom);
    chart->addAxis(_yAxis, Qt::AlignLeft);
    series->attachAxis(_xAxis);
    series->attachAxis(_yAxis);
}

void DailyBarChartDashBoard::redraw() {
    // The time range depends on the current book's config as well as on the month, so the days are
    // taken from the range and not counted from the calendar.
    const DateFilter& month = home_page::homeTimeProvider();
    const auto range =
        BookConfig::getTimeRangeInSec(month.year, month.month, BookManager::bookManager().currentBook().config);
    _daily = dashboard::buildDailySpend(homeData().monthList(), homeData().monthStatistics(), range);
    _caption->setText(dashboard::dailyCaption(_daily));

    // The same set is emptied and filled again, which keeps its colours and its place in the
    // series.
    _bars->remove(0, _bars->count());
    QStringList categories;
    QStringList dayLabels;
    double top = 0;
    for (int i = 0; i < _daily.days.size(); ++i) {
        *_bars << _daily.spend[i];
        // The axis needs distinct category texts; the view draws the day
        // numbers itself, on the first day and every fifth.
        categories << QString::number(i);
        // Days 1 to 31 get the numbers 1, 5, 10, 15, 20, 25 and 30. A range starting on the 26th
        // would show 26, 30, 5, 10 and so on; the days between get an empty text, which keeps the
        // indexes in step.
        const int day = _daily.days[i].day();
        dayLabels << (i == 0 || day % 5 == 0 ? QString::number(day) : QString());
        top = qMax(top, _daily.spend[i]);
    }
    _xAxis->setCategories(categories);
    // The axis reaches at least 4, so a month without spending still has a range with height.
    // Rounding to nice numbers works on the range just set and has to follow it.
    _yAxis->setRange(0, qMax(top, 4.0));
    _yAxis->applyNiceNumbers();
    // A range that changes while the chart has no size yet (a month read
    // before the window shows) leaves the axis with the width its first
    // labels needed, one digit, and longer labels are cut to "...". A change
    // of the labels' font always measures them again.
    const QFont labels = _yAxis->labelsFont();
    // Setting an equal font would count as no change, so the size goes from 10 to 11 and back to
    // 10.
    QFont other = labels;
    other.setPixelSize(labels.pixelSize() + 1);
    _yAxis->setLabelsFont(other);
    _yAxis->setLabelsFont(labels);
    static_cast<DailyChartView*>(_chart)->dayLabels = dayLabels;
    // dayLabels is a plain field, so the view has to be told to paint; the viewport is the widget
    // a graphics view draws on.
    _chart->viewport()->update();
}
