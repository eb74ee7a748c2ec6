#pragma once

#include "bean/BaseStat.h"
#include "bean/BookConfig.h"
#include "bean/CategoryStat.h"
#include "bean/User.h"
#include "bean/filter/DateFilter.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What the daily and monthly chart cards and the category and member pies
// draw, computed without any widget: points, lifts, limits, colours, labels
// and tooltip texts. The views only paint these.
namespace stat_chart {

// Chart types: which amounts are drawn.
constexpr int kTypeSpend = 0;
constexpr int kTypeIncome = 1;
constexpr int kTypeAll = -1;
constexpr int kTypeBalance = -2;

// Chart modes, one setting for the whole device.
constexpr int kModeLine = 0;
constexpr int kModeBar = 1;
inline const QString kChartModeKey = QStringLiteral("stat_chart_mode");

// Spending with fees (type 0), income with reimbursement income (type 1),
// or income side minus spending side (balance), exact to the cent.
double statValue(const BaseStat& row, int type);

// The mode before the user ever chose one: line charts for users who
// registered up to local midnight starting 12 December 2022, bars for later
// users, users without a registration time and nobody logged in.
int defaultChartMode(const std::optional<User>& user);
int readChartMode();
void saveChartMode(int mode);
// 0 becomes 1, anything else 0.
int flippedChartMode(int mode);

// The segmented switch of a card: index shown for a type and type of a tapped
// index (the monthly card adds the balance).
int switchIndexOfType(int type, bool monthly);
int typeOfSwitchIndex(int index, bool monthly);

// The integer part of max / 40: a day without amounts still shows a stub.
int stubLiftOf(double maxValue);

// Rod width of the daily bars (see the table in the card's documentation):
// wider for few days, one series and landscape.
double dailyBarWidth(const DateFilter& date, bool oneSeries, bool landscape);

// Bottom label of a day (epoch seconds of its start): the two-digit day for
// a month filter, for a custom range only on its first and last day.
QString dayLabel(qint64 x, const DateFilter& date);

struct ChartModel {
    bool monthly = false;
    bool bars = true;
    int type = kTypeSpend;
    // Nothing to draw: an empty placeholder.
    bool empty = false;

    // One group per day or month: its x (day start in seconds, or month
    // number), the drawn y of each series and each series' own amount.
    QList<qint64> xs;
    QList<QList<double>> ys;
    QList<QList<double>> amounts;

    int stubLift = 0;
    double top = 0;
    double bottom = 0;
    // Grid and left-label step; 0 for none.
    double interval = 0;

    QList<QColor> colors;
    QList<QColor> touchedColors;
    // Bars whose own amount is 0 and that are not touched.
    QColor zeroColor;
    // Line width of line charts, rod width of bar charts.
    double lineWidth = 1;
    double barWidth = 8;
    // Every labelStep-th group's label is asked for (the others stay
    // empty); a label is per group.
    int labelStep = 1;
    QStringList bottomLabels;
    QStringList tooltips;

    int groupCount() const { return int(xs.size()); }
    int seriesCount() const { return colors.size(); }
    // The y a rod shows: a touched rod rises by the stub lift while it stays
    // below the top value.
    double shownY(int group, int series, bool touched) const;
    // The colour a rod or point takes.
    QColor rodColor(int group, int series, bool touched) const;
};

ChartModel buildDailyChartModel(const DateFilter& date, const std::optional<BookConfig>& config,
                                const std::optional<QList<DayStat>>& rows, int type, bool bars, bool landscape,
                                const QColor& hintColor);
ChartModel buildMonthChartModel(const DateFilter& date, const std::optional<QList<MonthStat>>& rows, int type,
                                bool bars, const QColor& hintColor);

// Length of the change animation of every chart, run on a linear curve.
constexpr int kChartAnimationMs = 150;
// The figures drawn a fraction t (0…1) of the way from one model to the
// next: the target's groups, labels and colours with each rod's y, the top
// and the bottom moved linearly. A target of another shape (other groups,
// series or drawing) rises from zero.
ChartModel interpolateChart(const ChartModel& from, const ChartModel& to, double t);

// One slice of a donut.
struct PieSlice {
    QString key;
    double value = 0;
    QColor color;
    QString label;
};

constexpr quint32 kEmptyPieColor = 0xFFE0E0E0;
// The single grey ring of an empty category list.
QList<PieSlice> emptyPieSlices();
// "name 12.34%" (or "name 1,234" with showValueLabel), palette of the type.
QList<PieSlice> categoryPieSlices(const QList<CategoryStat>& rows, std::optional<double> total, int type,
                                  bool showValueLabel);
// Members whose value for the type is above 0, coloured by their position
// among those kept.
QList<PieSlice> memberPieSlices(const QList<MemberStat>& rows, std::optional<double> total, int type);
// value × 100 ÷ total with exactly two decimals and "%"; empty without a
// total to divide by.
QString percentText(double value, std::optional<double> total);
// Ring width: wider on phones.
double pieRingWidth(bool mobile);

}  // namespace stat_chart
