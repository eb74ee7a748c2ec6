#include "ui/export/export_fetch.h"

#include "bean/filter/BaseFilter.h"
#include "core/network/api/BillAPI.h"

#include <QCoroTimer>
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
    for (const BaseFilter* f : filters)
        if (f) out.emplace_back(f->getKey(), f->getValue());
    return out;
}

QCoro::Task<Outcome> fetchAllPages(QString uid, qint64 bookId, std::vector<FilterText> filters) {
    std::vector<FixedFilter> fixed(filters.begin(), filters.end());
    std::vector<const BaseFilter*> given;
    for (const FixedFilter& f : fixed) given.push_back(&f);

    Outcome out;
    for (int page = 0;; ++page) {
        const APIResult result = co_await BillAPI().fetchList(uid, bookId, given, page);
        if (!result.isSuccess()) {
            out.failed = true;
            co_return out;
        }
        if (const auto* bills = result.dataAs<std::vector<Bill>>())
            for (const Bill& b : *bills) out.bills.push_back(b);
        if (!result.hasMore.value_or(false)) co_return out;
        // A breath between pages so the window keeps drawing.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    }
}

}  // namespace export_fetch
