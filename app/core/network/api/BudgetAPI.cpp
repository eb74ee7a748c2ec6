/*
 * Builds and posts the two budget calls, reading a period's budgets and saving changed ones. Both
 * start from budgetRequest, which sets user, book and period, then add their own parameters. Both
 * answers go through BudgetStatParser, so a save is read the same way as a fresh list.
 */
#include "core/network/api/BudgetAPI.h"

#include "core/network/api/api_support.h"
#include "core/network/parser/BudgetSetParser.h"
#include "utils/DeviceUtils.h"

using namespace Qt::StringLiterals;
using api_support::postWith;

namespace {
const QString kRange = u"range"_s;

CommonRequest budgetRequest(const QString& act, const QString& uid, qint64 bookId, const DateFilter& period) {
    CommonRequest r = api_support::request(u"budget"_s, act);
    r.userId(uid).bookId(bookId).param(u"flts"_s, BaseFilter::buildFilterParams({&period}));
    return r;
}
}  // namespace

QCoro::Task<APIResult> BudgetAPI::list(const QString& uid, qint64 bookId, const DateFilter& period,
                                       const std::optional<QString>& range) const {
    CommonRequest r = budgetRequest(u"list"_s, uid, bookId, period);
    // The offset is asked for the period's own month, not for today, because daylight saving can
    // make the two differ.
    r.param(kRange, range).header(DeviceUtils::getTimeZoneOffsetInSec(period.year, period.month));
    return postWith<BudgetStatParser>(r);
}

QCoro::Task<APIResult> BudgetAPI::submit(const QString& uid, qint64 bookId, const DateFilter& period,
                                         const std::optional<QString>& range,
                                         const QList<UserBudget>& budgets) const {
    CommonRequest r = budgetRequest(u"submitv2"_s, uid, bookId, period);
    // Starting from an explicit array makes an empty budget list go out as [], where a default
    // Json would be null.
    Json changes = Json::array();
    for (const UserBudget& budget : budgets) changes.push_back(budget.toJson());
    r.param(u"changelist"_s, api_support::jsonText(changes));
    if (range && !range->isEmpty()) r.param(kRange, *range);
    return postWith<BudgetStatParser>(r);
}
