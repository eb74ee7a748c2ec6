/*
 * Collects a book's bills page by page in a coroutine, hands each page that has bills to a
 * callback and reports how the run ended. Filters are first frozen into key and value texts, then
 * wrapped as filter objects again for the requests. The arguments are taken by value, so they stay
 * alive in the coroutine while it is suspended.
 */
#include "ui/export/export_fetch.h"

#include "bean/filter/BaseFilter.h"
#include "core/network/api/BillAPI.h"
#include "utils/pause.h"

#include <QDebug>
#include <chrono>

namespace export_fetch {

namespace {

class FixedFilter : public BaseFilter {
public:
    explicit FixedFilter(FilterText text) : _text(std::move(text)) {}
    QString getKey() const override { return _text.first; }
    QString getValue() const override { return _text.second; }

private:
    FilterText _text;
};

}  // namespace

std::vector<FilterText> snapshot(const std::vector<const BaseFilter*>& filters) {
    std::vector<FilterText> out;
    // Null pointers are skipped, so an unset filter adds no entry.
    for (const BaseFilter* f : filters)
        if (f) out.emplace_back(f->getKey(), f->getValue());
    return out;
}

Pacing& pacing() {
    static Pacing p;
    return p;
}

QCoro::Task<Outcome> fetchAllPages(QString uid, qint64 bookId, std::vector<FilterText> filters,
                                   std::function<bool()> wanted, PageTaker take) {
    std::vector<FixedFilter> fixed(filters.begin(), filters.end());
    // Holds addresses into fixed, which therefore must not grow or be moved from here on.
    std::vector<const BaseFilter*> given;
    for (const FixedFilter& f : fixed) given.push_back(&f);

    // A copy, so a change to the shared pacing does not reach a run already under way.
    const Pacing pace = pacing();
    Outcome out;
    for (int page = 0;; ++page) {
        if (wanted && !wanted()) {
            out.abandoned = true;
            co_return out;
        }
        // With maxPages at 3, pages 0, 1 and 2 are requested and reaching page 3 ends the run as
        // failed; bills already handed to take stay there.
        if (page >= pace.maxPages) {
            qWarning() << "export: still more pages after" << page << "- stopped";
            out.failed = true;
            co_return out;
        }
        const APIResult result = co_await BillAPI().fetchList(uid, bookId, given, page);
        if (!result.isSuccess()) {
            out.failed = true;
            out.unreachable = result.unreachable;
            co_return out;
        }
        const auto* bills = result.dataAs<std::vector<Bill>>();
        const bool empty = !bills || bills->empty();
        if (!empty) {
            out.bills += qsizetype(bills->size());
            if (take) take(*bills);
        }
        if (!result.hasMore.value_or(false)) co_return out;
        if (empty) {
            // "More" with nothing in it would go on for ever.
            qWarning() << "export: page" << page << "is empty but says more follow - stopped";
            out.failed = true;
            co_return out;
        }
        co_await Pause{std::chrono::milliseconds(pace.pauseMs)};
    }
}

}  // namespace export_fetch
