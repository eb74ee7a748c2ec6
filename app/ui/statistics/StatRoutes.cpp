/*
 * Supplies the widgets and sheets the statistics screen opens, as a set of replaceable functions.
 * Callers take the shared set from instance() and call its entries, so the screen need not know
 * the concrete chart and sheet classes. Some entries return a widget built under the given parent;
 * the others open a sheet from a widget and return nothing.
 */
#include "ui/statistics/StatRoutes.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/share/ShareCardPage.h"
#include "ui/statistics/chart/stat_chart_cards.h"
#include "ui/statistics/drilldown/StatBillListSheets.h"
#include "ui/statistics/drilldown/SubCateStatListSheet.h"

// Filled from defaults() on first use. The reference is mutable, so replacing an entry affects
// later calls everywhere.
StatRoutes& StatRoutes::instance() {
    static StatRoutes routes = defaults();
    return routes;
}

StatRoutes StatRoutes::defaults() {
    StatRoutes r;
    r.chart = [](QWidget* parent, int chartKind, const DateFilter& date, const BookFilter& books,
                 const TimeRangeStatistics& statistics, bool monthly) -> QWidget* {
        // The flag picks both the wrapper and the list it reads: monthbills or daybills.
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
    r.shareCardEntry = [](QWidget* parent, const DateFilter& date, const TimeRangeStatistics& statistics,
                          const BookFilter& books) -> QWidget* {
        return new ShareCardEntryWidget(ShareCardParams{date.year, statistics, books}, date, parent);
    };
    r.dayBills = [](QWidget* from, const QString& title, const DateFilter& day, const BookFilter& books,
                    const BookMemberFilter& members) {
        // The builder captures the parameters by reference, so it has to run before showSheet()
        // returns. The same holds for the sheets below.
        showSheet(from, [&](QWidget*) -> QWidget* { return new BillListByDay(title, day, books, members); });
    };
    r.memberBills = [](QWidget* from, const MemberStat& member, const DateFilter& date, const BookFilter& books) {
        showSheet(from, [&](QWidget*) -> QWidget* {
            return new BillListByMemberSheet(member.name + S::of().member_stat_list_prefix(), date, books,
                                             books.getBookConfig(), member.userid);
        });
    };
    r.categoryBills = [](QWidget* from, const CategoryStat& row, const DateFilter& date, const BookFilter& books,
                         const BookMemberFilter& members) {
        showSheet(from, [&](QWidget*) -> QWidget* {
            return new BillListByCategorySheet(S::of().bill_list_title(), date, members, books.getBookConfig(),
                                               row.category.value_or(Category()), false);
        });
    };
    r.subCategories = [](QWidget* from, const CategoryStat& row, int index,
                         std::function<void(const CategoryStat&)> onRow) {
        showSheet(from, [&](QWidget*) -> QWidget* {
            // onRow is copied, since taps come after this function has returned. The tapped index
            // is dropped, and an empty onRow makes a tap do nothing.
            return new SubCateStatListSheet(row, index, [onRow](const CategoryStat& tapped, int) {
                if (onRow) onRow(tapped);
            });
        });
    };
    return r;
}
