/*
 * Keeps a single DateFilter, made on first use, and works out which book month today falls in.
 * First use and resetMonth both take the month from checkMonth and write it into the same object,
 * so references and listeners stay good until resetForTests destroys it.
 */
#include "ui/home/home_state.h"

#include "account/AccountManager.h"
#include "bean/BookConfig.h"
#include "book/BookManager.h"
#include "core/Clock.h"

#include <memory>

namespace home_page {

namespace {

std::unique_ptr<DateFilter>& holder() {
    static std::unique_ptr<DateFilter> filter;
    return filter;
}

std::array<int, 2> monthOfToday() {
    const QDate today = Clock::now().date();
    return checkMonth(today.year(), today.month());
}

}  // namespace

std::array<int, 2> checkMonth(int year, int month) {
    const auto& config = BookManager::bookManager().currentBook().config;
    if (config && config->isCustomMonth()) {
        // In a book whose January 2025 starts on the 15th, 10 January lies before that start:
        // month - 1 is 0, so the result is December 2024. From the 15th on, today's own year and
        // month are returned.
        const qint64 start = BookConfig::getTimeRangeInSec(year, month, config)[0];
        if (Clock::nowSec() < start) {
            if (month - 1 < 1) return {year - 1, 12};
            return {year, month - 1};
        }
    }
    const QDate today = Clock::now().date();
    return {today.year(), today.month()};
}

DateFilter& homeTimeProvider() {
    auto& filter = holder();
    if (!filter) {
        filter = std::make_unique<DateFilter>();
        const auto [year, month] = monthOfToday();
        filter->setMonthFilter(year, month, false);
    }
    return *filter;
}

void resetMonth() {
    const auto [year, month] = monthOfToday();
    homeTimeProvider().setMonthFilter(year, month);
}


void resetForTests() { holder().reset(); }

}  // namespace home_page
