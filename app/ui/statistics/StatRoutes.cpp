#include "ui/statistics/StatRoutes.h"

#include "ui/statistics/chart/stat_chart_cards.h"

namespace {

// An empty, zero-height part: nothing shows until the real part exists.
QWidget* statStandIn(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setFixedHeight(0);
    return w;
}

}  // namespace

StatRoutes& StatRoutes::instance() {
    static StatRoutes routes = defaults();
    return routes;
}

StatRoutes StatRoutes::defaults() {
    StatRoutes r;
    r.chart = [](QWidget* parent, int chartKind, const DateFilter& date, const BookFilter& books,
                 const TimeRangeStatistics& statistics, bool monthly) -> QWidget* {
        if (monthly) return new MonthChartWrapper(chartKind, date, books, statistics.monthbills, parent);
        return new DailyChartWrapper(chartKind, date, books, statistics.daybills, parent);
    };
    r.memberPie = [](QWidget* parent, const TimeRangeStatistics& statistics,
                     std::function<void(const MemberStat&)> onMember) -> QWidget* {
        return new MemberPieChartWrapper(statistics, std::move(onMember), parent);
    };
    r.categoryPie = [](QWidget* parent, int kind, const TimeRangeStatistics& statistics, std::function<void(int)> onKind,
                       bool canSwitch) -> QWidget* {
        return new CategoryPieChartWrapper(canSwitch, kind, statistics, std::move(onKind), parent);
    };
    r.shareCardEntry = [](QWidget* parent, int, const TimeRangeStatistics&, const BookFilter&) {
        return statStandIn(parent);
    };
    r.dayBills = [](QWidget*, const QString&, const DateFilter&, const BookFilter&, const BookMemberFilter&) {};
    r.memberBills = [](QWidget*, const MemberStat&, const DateFilter&, const BookFilter&) {};
    r.categoryBills = [](QWidget*, const CategoryStat&, const DateFilter&, const BookFilter&,
                         const BookMemberFilter&) {};
    r.subCategories = [](QWidget*, const CategoryStat&, int, std::function<void(const CategoryStat&)>) {};
    return r;
}
