#include "ui/statistics/StatRoutes.h"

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
    r.chart = [](QWidget* parent, int, const DateFilter&, const BookFilter&, const TimeRangeStatistics&, bool) {
        return statStandIn(parent);
    };
    r.memberPie = [](QWidget* parent, const TimeRangeStatistics&, std::function<void(const MemberStat&)>) {
        return statStandIn(parent);
    };
    r.categoryPie = [](QWidget* parent, int, const TimeRangeStatistics&, std::function<void(int)>, bool) {
        return statStandIn(parent);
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
