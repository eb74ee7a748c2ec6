#pragma once

#include "core/json.h"
#include "utils/app_platform.h"

#include <QCoroTask>

// Hands the home-screen widgets their snapshot of the current book. Callers
// start it without waiting (unawaited) after changes that move the figures.
class WidgetKit {
public:
    // Builds the snapshot and sends it over the application's own channel on
    // iOS; returns at once, reading nothing, on every other platform.
    static QCoro::Task<> refreshWidgetKit(AppPlatform platform = currentAppPlatform());

    // The snapshot of the current book and user from the database: the book
    // month that holds today, today, the last seven days and the budget.
    static Json buildSnapshot();

    // One day object per day with bills in the last 7 x 24 hours, by day.
    static Json loadLatestXDaysData();
    // "outcome" and "income" of today.
    static Json _loadTodayData();
    // The budget object of the book month (year, month).
    static Json _loadBudgetData(int year, int month);
};
