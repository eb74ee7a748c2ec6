#pragma once

#include "bean/Bill.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class BaseFilter;

namespace export_fetch {

// A filter as the request sends it, fixed when the run starts: the screen
// may change or drop its filters while pages are still being fetched.
using FilterText = std::pair<QString, QString>;
std::vector<FilterText> snapshot(const std::vector<const BaseFilter*>& filters);

struct Outcome {
    // Bills the pages brought.
    qsizetype bills = 0;
    // A page was refused or never answered, an answer said more pages follow
    // but brought no bills, or the run hit its page limit: the bills are
    // then incomplete.
    bool failed = false;
    // The failure was that the server could not be reached.
    bool unreachable = false;
    // The one who asked no longer wanted the pages.
    bool abandoned = false;
};

// How a run paces itself: a server that keeps saying "more" must not keep
// it asking for ever, nor as fast as the answers come.
struct Pacing {
    int maxPages = 1000;
    int pauseMs = 100;
};
// The pacing of every run; tests shorten it.
Pacing& pacing();

// Each page's bills, in order, as the page arrives; kept by the taker as
// far as it needs them (an export keeps its rows, never every bill).
using PageTaker = std::function<void(const std::vector<Bill>& bills)>;

// Fetches every export page of the book, one request at a time from page
// 0, until an answer says no more pages follow (an answer without the mark
// counts as the last page), a request fails, a page says "more" without a
// bill, the page limit is reached, or `wanted` answers false (asked before
// each request, with the pause in between). Every page that brings bills
// goes to `take`, also before a later page fails.
QCoro::Task<Outcome> fetchAllPages(QString uid, qint64 bookId, std::vector<FilterText> filters,
                                   std::function<bool()> wanted, PageTaker take);

}  // namespace export_fetch
