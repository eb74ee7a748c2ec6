#pragma once

#include "bean/MonthBillList.h"
#include "bean/filter/DateFilter.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <optional>

// What feeds the phone month list: given the home month it hands month lists
// to the list's onGetData (from the database, and from the server when the
// month is stale). The home list presenter plugs in through factory(); until
// then the list reads the local database.
class IMonthListView {
public:
    virtual ~IMonthListView() = default;
    // A month list to show (fromDb: the local result), or none after a failed
    // server refresh.
    virtual void onGetData(const std::optional<MonthBillList>& list, bool fromDb) = 0;
};

class MonthListSource {
public:
    virtual ~MonthListSource() = default;
    virtual QCoro::Task<> startRefresh(const DateFilter& month, bool force, bool isInitRefresh) = 0;
    // After a bill was removed: refresh the home-screen widget data when the
    // month holds today.
    virtual void refreshWidget(const DateFilter& month) { (void)month; }

    // The view outlives no source: the list owns its source.
    using Factory = std::function<std::unique_ptr<MonthListSource>(IMonthListView* view)>;
    static Factory& factory();
};

// The month of the current book from the local database, with its budgets.
class LocalMonthListSource : public MonthListSource {
public:
    explicit LocalMonthListSource(IMonthListView* view) : _view(view) {}
    QCoro::Task<> startRefresh(const DateFilter& month, bool force, bool isInitRefresh) override;
    static MonthBillList loadMonth(const DateFilter& month);

private:
    IMonthListView* _view;
};
