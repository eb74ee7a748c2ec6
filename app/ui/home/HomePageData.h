#pragma once

#include "bean/MonthBillList.h"
#include "bean/TimeRangeStatistics.h"
#include "ui/home/SharedNotifier.h"
#include "utils/VNotifier.h"

#include <optional>

// The month the desktop home has loaded, shared with the controls beside its
// bill list (dashboards, calendar card, budget views). Starts empty, with no
// month (-1/-1).
class HomePageData : public ChangeNotifier {
public:
    HomePageData() = default;

    const MonthBillList& monthList() const { return _monthList; }
    // Whether a month was handed over yet. Until then the month is not
    // known to be empty: the controls show that it is loading, never the
    // empty-month text or zero totals.
    bool isLoaded() const { return _loaded; }
    // The month's statistics through the shared local statistics helper,
    // worked out once per change of the month, whichever control asks first.
    const TimeRangeStatistics& monthStatistics() const;

    void updateBillList(const MonthBillList& list);
    // Adds the bill when it belongs to the shown month; false otherwise.
    bool append(const Bill& bill);
    // Removes the bill when it belongs to the shown month (true then, also
    // when it was not listed); false otherwise.
    bool remove(const Bill& bill);
    // Replaces an equal bill in place; listeners hear of it in every case.
    void update(const std::optional<Bill>& bill);

    // Whether the bill's time lies in the current book's month of the shown
    // year and month (both ends included); nothing belongs while no month is
    // loaded.
    bool belongsToShownMonth(const Bill& bill) const;

private:
    void _changed();

    MonthBillList _monthList;
    bool _loaded = false;
    mutable std::optional<TimeRangeStatistics> _statistics;
};

namespace home_page {
// The desktop home's month data: one instance while any control watches it,
// a fresh empty one after the last has let go.
SharedNotifier<HomePageData>& homeDataProvider();
}  // namespace home_page
