#pragma once

#include "bean/CategoryStat.h"
#include "bean/TimeRangeStatistics.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/BookMemberFilter.h"
#include "bean/filter/DateFilter.h"

#include <QWidget>
#include <functional>

// The parts of the statistics screen that other folders build: the charts,
// the pies, the share-card entry and the drill-down sheets. Tests replace
// them to see what the screen asks for.
struct StatRoutes {
    // The day or month chart card; chartKind 0 spending, 1 income.
    std::function<QWidget*(QWidget* parent, int chartKind, const DateFilter& date, const BookFilter& books,
                           const TimeRangeStatistics& statistics, bool monthly)>
        chart;
    // The member pie; a tapped member slice calls onMember.
    std::function<QWidget*(QWidget* parent, const TimeRangeStatistics& statistics,
                           std::function<void(const MemberStat&)> onMember)>
        memberPie;
    // The category pie of the kind; it may switch the kind when canSwitch.
    std::function<QWidget*(QWidget* parent, int kind, const TimeRangeStatistics& statistics,
                           std::function<void(int kind)> onKind, bool canSwitch)>
        categoryPie;
    // The year share card's entry under the summary (no room when it is not
    // offered for the period).
    std::function<QWidget*(QWidget* parent, const DateFilter& date, const TimeRangeStatistics& statistics,
                           const BookFilter& books)>
        shareCardEntry;

    // Sheets over the screen.
    std::function<void(QWidget* from, const QString& title, const DateFilter& day, const BookFilter& books,
                       const BookMemberFilter& members)>
        dayBills;
    std::function<void(QWidget* from, const MemberStat& member, const DateFilter& date, const BookFilter& books)>
        memberBills;
    std::function<void(QWidget* from, const CategoryStat& row, const DateFilter& date, const BookFilter& books,
                       const BookMemberFilter& members)>
        categoryBills;
    // The sub-category rows of a parent row; a tapped row calls onRow.
    std::function<void(QWidget* from, const CategoryStat& row, int index, std::function<void(const CategoryStat&)> onRow)>
        subCategories;

    static StatRoutes& instance();
    // The built parts and the remaining stand-ins; tests reset to this.
    static StatRoutes defaults();
};
