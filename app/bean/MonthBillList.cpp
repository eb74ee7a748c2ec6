/*
 * Reads the server's month answer, arranges it for display and writes it back as JSON.
 * MonthBillAnswer::fromJson only decodes; MonthBillList::fromJson then has the day list group the
 * bills, arranges the budgets and takes the sync result over as it is.
 */
#include "bean/MonthBillList.h"

#include "bean/filter/DateFilter.h"
#include "core/network/parser/AbsParser.h"

namespace {

// An absent id list is written as null, which keeps it apart from an empty one.
Json idsToJson(const std::optional<std::vector<Json>>& ids) { return ids ? Json(*ids) : Json(); }

// The sync result in the shape it was read from.
Json syncResultToJson(const std::optional<SyncDataAll>& result) {
    if (!result) return Json();
    Json j = Json::object();
    // A result without a bill set becomes {"bill": null}, while no result at all is a bare null.
    if (!result->bill) {
        j["bill"] = Json();
        return j;
    }
    Json set = Json::object();
    set["update_ids"] = idsToJson(result->bill->updateIds);
    set["new_ids"] = idsToJson(result->bill->newIds);
    set["del_ids"] = idsToJson(result->bill->delIds);
    j["bill"] = std::move(set);
    return j;
}

std::optional<QList<Bill>> readMonthBills(const Json& json) {
    auto list = AbsParser<MonthBillList>::parseList<Bill>(jsonAt(json, "list"), &Bill::fromJson);
    if (!list) return std::nullopt;
    QList<Bill> bills;
    bills.reserve(qsizetype(list->size()));
    for (Bill& b : *list) bills.append(std::move(b));
    return bills;
}

}  // namespace

MonthBillList::MonthBillList(int month, int year, std::optional<QList<Bill>> billList) {
    if (billList) {
        // Moving the list itself, not the optional, selects the overload that takes the bills over
        // without a copy.
        refresh(std::move(*billList), year, month);
    } else {
        refresh(std::nullopt, year, month);
    }
}

MonthBillAnswer MonthBillAnswer::fromJson(const Json& json) {
    if (!json.is_object()) throw BeanFormatError("Month bill list is not a JSON object");
    MonthBillAnswer answer;
    answer.year = int(readOptInt(json, "year").value_or(-1));
    answer.month = int(readOptInt(json, "month").value_or(-1));
    answer.bills = readMonthBills(json);
    if (json.contains("budgets")) {
        const auto list = AbsParser<MonthBillList>::parseList<UserBudget>(json["budgets"], &UserBudget::fromJson);
        if (list) answer.budgets = QList<UserBudget>(list->begin(), list->end());
    }
    const Json& sync = jsonAt(json, "sync_result");
    if (!sync.is_null()) answer.syncResult = SyncDataAll::fromJson(sync);
    return answer;
}

MonthBillList MonthBillList::fromJson(const Json& json) {
    MonthBillAnswer answer = MonthBillAnswer::fromJson(json);
    MonthBillList result(answer.month, answer.year, std::move(answer.bills));
    // Must follow the construction above, since setServerBudgets takes its period from year and
    // month.
    if (answer.budgets) result.setServerBudgets(std::move(*answer.budgets));
    result.syncResult = std::move(answer.syncResult);
    return result;
}

void MonthBillList::setServerBudgets(QList<UserBudget> list) {
    // Category budgets without a total get one for the list's own month, so
    // the arrangement always starts with the total.
    std::optional<DateFilter> period;
    // An answer without year or month leaves them at -1; the budgets are then arranged without a
    // period.
    if (year > 0 && month > 0) {
        period.emplace();
        period->setMonthFilter(year, month, false);
    }
    serverBudgets = std::move(list);
    budgets.emplace();
    budgets->refresh(serverBudgets, period ? &*period : nullptr);
}

Json MonthBillList::toJson() const {
    Json j = Json::object();
    j["year"] = year;
    j["month"] = month;
    Json list = Json::array();
    // The day list has sorted its bills, so they are written newest first whatever order the
    // server sent.
    for (const Bill& b : dayList.bills) list.push_back(b.toJson());
    j["list"] = std::move(list);
    j["sync_result"] = syncResultToJson(syncResult);
    return j;
}

void MonthBillList::refresh(const std::optional<QList<Bill>>& bills, int y, int m) {
    year = y;
    month = m;
    dayList.refresh(bills);
}

void MonthBillList::refresh(QList<Bill>&& bills, int y, int m) {
    year = y;
    month = m;
    dayList.refresh(std::move(bills));
}

bool MonthBillList::append(const Bill& bill) {
    // Regrouping sorts the list, so the bill lands at its place by time, not at the end. Its month
    // is not compared with the list's.
    dayList.append(QList<Bill>{bill});
    return true;
}

std::variant<std::monostate, const BillGroupDay*, const Bill*> MonthBillList::item(int position) const {
    // At most one of the two lookups succeeds for a row. The pointers lead into the day list's own
    // storage, so they hold only until the list next changes.
    if (const BillGroupDay* group = dayList.groupAt(position)) return group;
    if (const Bill* bill = dayList.billAt(position)) return bill;
    return std::monostate();
}
