/*
 * Requests the full statistics for a set of filters. The same filter list serves twice: it is sent
 * whole as "flts", and lastDateFilter searches it for the period whose month sets the time-zone
 * header.
 */
#include "core/network/api/StatAPI.h"

#include "bean/filter/DateFilter.h"
#include "core/network/api/api_support.h"
#include "core/network/parser/TimeRangeStatParser.h"
#include "utils/DeviceUtils.h"

#include <typeinfo>

using namespace Qt::StringLiterals;

namespace {
// The last filter that is a date filter itself (not a kind of one).
const DateFilter* lastDateFilter(const std::vector<const BaseFilter*>& filters) {
    const DateFilter* found = nullptr;
    for (const BaseFilter* filter : filters) {
        // The null test must come first, since typeid on a dereferenced null pointer throws. The
        // exact type is known after it, so static_cast is enough. With date filters for March and
        // then May, the second match overwrites the first and May is returned.
        if (filter && typeid(*filter) == typeid(DateFilter)) found = static_cast<const DateFilter*>(filter);
    }
    return found;
}
}  // namespace

QCoro::Task<APIResult> StatAPI::full(const QString& uid, const std::vector<const BaseFilter*>& filters,
                                     const std::optional<QString>& range, const QString& baseCurrency) const {
    CommonRequest r = api_support::request(u"stat"_s, u"full2"_s);
    r.userId(uid).param(u"flts"_s, BaseFilter::buildFilterParams(filters)).param(u"range"_s, range);
    if (!baseCurrency.isEmpty()) r.param(u"basecurr"_s, baseCurrency);
    // Without a plain date filter there is no month to take an offset for, so no header is added.
    if (const DateFilter* period = lastDateFilter(filters))
        r.header(DeviceUtils::getTimeZoneOffsetInSec(period->year, period->month));
    return api_support::postWith<TimeRangeStatParser>(r);
}
