#pragma once

#include "bean/Bill.h"
#include "bean/TimeRangeStatistics.h"

#include <QList>
#include <functional>
#include <vector>

class BaseFilter;
class BookFilter;
class DateFilter;

// Computes a range's statistics from the bills in the local database, so the
// statistics screen can show figures at once, also without a server and for
// logged-out users. Everything is in the base currency, split per bill by
// BillStatItem (bills marked as not counted in income and spending stay out
// of the sums). Stateless: make one per computation.
//
// The rows come out unsorted; callers order them with
// TimeRangeStatistics::prepare.
class LocalStatHelper {
public:
    // Picks the date, book and member filters out of the list (any order,
    // null entries skipped) and computes over the chosen books' bills of
    // the period, only the chosen members' when any are chosen. An empty
    // record without a date filter, a book filter or any book. The bills
    // are summed as they are read: no list of them is kept (billlist stays
    // empty, billDigest tells what the year card needs of them).
    TimeRangeStatistics stat(const std::vector<const BaseFilter*>& filters) const;

    // The statistics of the given bills (newest first) for the period of
    // the date filter in the books' month rule, the bills handed back in
    // billlist. Reads parent categories missing from the bills' rows.
    TimeRangeStatistics processStat(const DateFilter& date, const BookFilter& books, const QList<Bill>& bills) const;
};

// LocalStatHelper::stat carried out a number of bills at a time, so that a
// long period is computed over several turns of the event loop and the
// window stays responsive in between. Keeps copies of the filters. Holds
// the database's statements open until done or dropped.
class LocalStatJob {
public:
    explicit LocalStatJob(const std::vector<const BaseFilter*>& filters);
    LocalStatJob(const LocalStatJob&) = delete;
    LocalStatJob& operator=(const LocalStatJob&) = delete;

    // Reads up to `bills` more bills into the sums; true once the figures
    // are complete (result() then holds them).
    bool step(qint64 bills);
    const TimeRangeStatistics& result() const { return _result; }

private:
    // The walk over the bills (LocalStatHelper.cpp): reads bills and, once
    // done, writes the figures and answers true.
    std::function<bool(qint64, TimeRangeStatistics&)> _step;
    TimeRangeStatistics _result;
    bool _done = false;
};
