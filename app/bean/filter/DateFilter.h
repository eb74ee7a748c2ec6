#pragma once

#include "bean/filter/BaseFilter.h"
#include "utils/VNotifier.h"

#include <QDateTime>
#include <optional>

// The period of a list: a month, a year, or a range of whole days (all time
// when the range has no ends). The fields decide the mode, tested in this
// order: month (year > 0 and month > 0), year (year > 0), range. Listeners
// hear of every change made through the setters; a copy of the filter starts
// without listeners.
class DateFilter : public BaseFilter, public ChangeNotifier {
public:
    DateFilter() = default;
    DateFilter(const DateFilter& other);
    DateFilter& operator=(const DateFilter& other);

    int year = -1;
    int month = -1;
    // First and last day of a range; their clock times do not matter, the
    // range always covers whole days.
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;

    static DateFilter newMonthFilter();
    static DateFilter newYearFilter(int year);
    static DateFilter newLastMonthFilter();
    // The month before (year, month); January gives December of the year before.
    static DateFilter convertLastMonth(int year, int month);

    void setMonthFilter(int year, int month, bool notify = true);
    void setYearFilter(int year, bool notify = true);
    void setTimeRangeFilter(const QDateTime& start, const QDateTime& end, bool notify = true);
    // The local day of the time (seconds).
    void setSingleDayFilter(qint64 timeSec);
    // 1 January of last year to 31 December of this year.
    void convertLast2Year();
    // Takes the other filter's mode and values; all time or a half-open range
    // leaves this filter as it is, without notification.
    void copy(const DateFilter& other, bool notify = true);

    bool isMonthMode() const { return year > 0 && month > 0; }
    bool isYearMode() const { return year > 0 && month <= 0; }
    bool hasRange() const { return start && end; }

    // "month", "year" or "date".
    QString getKey() const override;
    // "2024,3", "2024", "<start>,<end>" in seconds, or "-1" for all time.
    QString getValue() const override;
    // First second of the period; 0 for a range without start.
    qint64 getStartDayInSec() const;
    // Last second of the period; far in the future for a range without end.
    qint64 getEndDayInSec() const;

    bool isAll() const;
    bool isThisMonth() const;
    bool isLastMonth() const;
    bool isThisYear() const;
    bool isLastYear() const;
    bool isLast2Year() const;
    // Days of the month so far for the current month, else all its days.
    int getDayCountOfMonthFilter() const;
    // Months of the year so far for the current year, else 12.
    int getMonthCountOfYearFilter() const;

    // The chip title: 全部, 今年, 去年, 2023 年, 本月, 上月, 2023-07, the two
    // years of the last-two-years range, or 自定义日期.
    static QString getTitle(const DateFilter& filter);
    // The statistics header: 2024年, 2024年03月, 统计报表 or "start ~ end".
    static QString getTitleForStat(const DateFilter& filter);

private:
    void changed(bool notify);
};
