/*
 * Writes the period before raising the counter, so directly connected slots already read the new
 * dates when the signal arrives.
 */
#include "ui/statistics/stat_filter/StatFilterState.h"

#include "book/BookManager.h"

StatFilterState::StatFilterState(QObject* parent)
    : QObject(parent), books(BookManager::bookManager().currentBook()), members(std::nullopt) {}

void StatFilterState::bump() {
    ++_refresh;
    emit refreshChanged(_refresh);
}

void StatFilterState::applyPeriod(int year, int month) {
    // With 2024, month 0 selects the whole year.
    if (month < 1) {
        date.setYearFilter(year);
    } else {
        date.setMonthFilter(year, month);
    }
    bump();
}
