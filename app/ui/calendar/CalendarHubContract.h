#pragma once

#include "bean/Bill.h"
#include "bean/RangeBillList.h"
#include "core/network/api/APIResult.h"

#include <QCoroTask>
#include <QList>
#include <memory>
#include <optional>

// What the calendar screen shows.
class CalenderHubView {
public:
    virtual ~CalenderHubView() = default;
    // A month's bills grouped by day and, optionally, the bills of the chosen day.
    virtual void onGetData(int year, int month, const RangeBillListDay& days,
                           const std::optional<QList<Bill>>& dayBills) = 0;
    virtual void onGetBillsOfDay(int year, int month, int day, const QList<Bill>& bills) = 0;
    // The server did not answer the month; what is shown stays.
    virtual void onLoadFailed(int year, int month) = 0;
};

// The server's month list (the bill area), behind an interface so the
// screen's logic runs against a fake.
class CalendarRemote {
public:
    virtual ~CalendarRemote() = default;
    virtual QCoro::Task<APIResult> monthList(QString userId, qint64 bookId, int year, int month) = 0;
    static std::shared_ptr<CalendarRemote> billApi();
};

class CalenderHubPresenter {
public:
    virtual ~CalenderHubPresenter() = default;
    virtual QCoro::Task<> loadMonthData(bool force, int year, int month, int day) = 0;
    virtual void loadBillsByDay(int year, int month, int day) = 0;
};
