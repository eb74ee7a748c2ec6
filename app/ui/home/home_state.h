#pragma once

#include "bean/filter/DateFilter.h"

#include <array>

// The one month that every home list, card and dashboard shows.
namespace home_page {

// The month the home screen treats as the present one for the current book,
// as [year, month]. Meant to be called with today's year and month: in a book
// whose months start on a later day than today, the book month that holds
// today began in the previous calendar month.
std::array<int, 2> checkMonth(int year, int month);

// The home month: made on first use from checkMonth of today, then changed
// in place only (month choosers, resetMonth); every change notifies.
DateFilter& homeTimeProvider();

// Back to the book month of today, notifying the watchers (book switch,
// book month start changed).
void resetMonth();

// Tests: forget the home month so the next use starts from today again.
void resetForTests();

}  // namespace home_page
