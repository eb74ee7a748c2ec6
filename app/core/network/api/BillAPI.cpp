/*
 * Builds the requests for reading, syncing, reimbursing, refunding, searching and exporting bills.
 * An operation starts from billRequest, adds its parameters, sets the parser that decides the type
 * of the answer's data, and only then posts; fetchList differs in building its path itself, in the
 * export area. Filters are collected as entries of one JSON object and sent as text under "flts",
 * and requests tied to a date filter or a month also carry that month's time zone offset as a
 * header. The sync and month list operations share helpers, so bills already written as JSON and
 * bills given as objects end in the same request.
 */
#include "core/network/api/BillAPI.h"

#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "bean/filter/MoneyFilter.h"
#include "bean/filter/TypesFilter.h"
#include "core/network/parser/BillListParser.h"
#include "core/network/parser/IntListParser.h"
#include "core/network/parser/MonthBillListParser.h"
#include "core/network/parser/SyncResultParser.h"
#include "utils/DeviceUtils.h"

#include <algorithm>

namespace {

const QString kBill = QStringLiteral("bill");

CommonRequest billRequest(const QString& act, const QString& uid) {
    CommonRequest r;
    r.path(kBill, act).userId(uid);
    return r;
}

// Makes a new parser per call, so requests share no parser object. The list operations that answer
// with plain bills all use it.
std::shared_ptr<const IAnswerParser> billList() { return std::make_shared<BillListParser>(); }

// Writes the filter's value as a JSON string even where it looks like a number or an object, under
// the key the filter itself names. Two filters with the same key would leave only the one set
// last.
void setEntry(Json& flts, const BaseFilter& filter) {
    flts[filter.getKey().toStdString()] = filter.getValue().toStdString();
}

QString fltsText(const Json& flts) { return jsonutil::dumpQ(flts); }

// Takes the offset for the filter's own year and month, not for today, because daylight saving
// time can give two months different offsets.
int zoneOffsetOf(const DateFilter& date) { return DeviceUtils::getTimeZoneOffsetInSec(date.year, date.month); }

// The month range every chosen book shares, or none.
std::optional<QString> commonRange(const BookFilter* books) {
    // No books, no book configuration and a configuration without a range all give the same
    // result, nullopt, so callers need not tell these cases apart.
    if (!books) return std::nullopt;
    const auto config = books->getBookConfig();
    return config ? config->rangeValue : std::nullopt;
}

// Keeps the order of the bills and any duplicate ids. Only the id is needed for a deletion, so the
// rest of the bill is not sent.
std::vector<qint64> idsOf(const QList<Bill>& bills) {
    std::vector<qint64> ids;
    ids.reserve(bills.size());
    for (const Bill& b : bills) ids.push_back(b.id);
    return ids;
}

// Common to list and listPrepared, which differ only in how the changed bills arrive and in the
// parser they set afterwards. The caller must set that parser before posting, since none is chosen
// here.
CommonRequest monthListRequest(const QString& uid, qint64 bookId, int year, int month,
                               const std::optional<QString>& range, const QString& changeListJson,
                               const QList<Bill>& deleted, bool withBudget) {
    CommonRequest r = billRequest(QStringLiteral("list"), uid);
    r.bookId(bookId).param(QStringLiteral("year"), year).param(QStringLiteral("month"), month);
    // The optional parts are left out entirely when they have nothing to say: with no changes, no
    // deletions, no budget and no range, the request holds just user, book, year and month.
    // "changelist" is JSON text, whereas "dellist" is handed over as a list of ids.
    if (!changeListJson.isEmpty()) r.param(QStringLiteral("changelist"), changeListJson);
    if (!deleted.isEmpty()) r.param(QStringLiteral("dellist"), idsOf(deleted));
    if (withBudget) r.param(QStringLiteral("withbudget"), true);
    if (range && !range->isEmpty()) r.param(QStringLiteral("range"), *range);
    // The offset belongs to the requested month, so paging back to an earlier month may send a
    // different one.
    r.header(DeviceUtils::getTimeZoneOffsetInSec(year, month));
    return r;
}

}  // namespace

QString BillAPI::billsToJsonText(const QList<Bill>& bills) {
    // Starting from an explicit array makes an empty list come out as "[]"; a default Json would
    // be written as "null". As "[]" is not an empty text, callers test the list first and pass an
    // empty QString when nothing changed.
    Json list = Json::array();
    for (const Bill& b : bills) list.push_back(b.toJson());
    return jsonutil::dumpQ(list);
}

// Writes the bills and leaves the rest to the text overload, so both give the same value for the
// same bills.
QString BillAPI::buildSyncValue(const QList<Bill>& changed, const QList<Bill>& deleted) {
    return buildSyncValue(changed.isEmpty() ? QString() : billsToJsonText(changed), deleted);
}

QString BillAPI::buildSyncValue(const QString& changeListJson, const QList<Bill>& deleted) {
    Json inner = Json::object();
    // The bills are stored as a string inside the object, not as a nested array, so their quotes
    // are escaped when the whole is written and the receiver must parse twice. Assigning a parsed
    // array here would change the format. "dellist" is a real array.
    if (!changeListJson.isEmpty()) inner["changelist"] = changeListJson.toStdString();
    if (!deleted.isEmpty()) inner["dellist"] = idsOf(deleted);
    // With nothing changed or deleted the result is still a valid object, {"bills":{}}.
    return jsonutil::dumpQ(Json{{"bills", inner}});
}

// The date is always present; the other filters are optional pointers, and null leaves the entry
// out. They are read only during the call, so they need not outlive it.
QString BillAPI::buildSearchFilters(const DateFilter& date, const MoneyFilter* money, const TypesFilter* types,
                                    const BookFilter* books) {
    Json flts = Json::object();
    setEntry(flts, date);
    // The range is used only if its upper end is at least 0 and not below the lower end. For
    // example, min 0 and max 0 is sent, while max -1, or min 10 with max 5, drops the money filter
    // and the search goes on without it.
    if (money && money->max >= 0 && money->max >= money->min) setEntry(flts, *money);
    // A multiple choice of types is not searched for.
    if (types && !types->isAll() && types->single) setEntry(flts, *types);
    if (books) setEntry(flts, *books);
    return fltsText(flts);
}

QCoro::Task<APIResult> BillAPI::list(const QString& uid, qint64 bookId, int year, int month,
                                     const std::optional<QString>& range, const std::optional<QList<Bill>>& changed,
                                     const std::optional<QList<Bill>>& deleted, bool withBudget) const {
    CommonRequest r =
        monthListRequest(uid, bookId, year, month, range,
                         changed && !changed->isEmpty() ? billsToJsonText(*changed) : QString(),
                         deleted.value_or(QList<Bill>()), withBudget);
    r.parser = std::make_shared<MonthBillListParser>();
    return r.post();
}

// changeListJson goes out as it is, without being parsed or checked, so it must be the kind of
// text billsToJsonText gives, or empty. The data type differs from that of list, so the two are
// not interchangeable for whoever reads the result.
QCoro::Task<APIResult> BillAPI::listPrepared(const QString& uid, qint64 bookId, int year, int month,
                                             const std::optional<QString>& range, const QString& changeListJson,
                                             const QList<Bill>& deleted, bool withBudget) const {
    CommonRequest r = monthListRequest(uid, bookId, year, month, range, changeListJson, deleted, withBudget);
    r.parser = std::make_shared<MonthBillAnswerParser>();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::syncAll(const QString& uid, const QList<Bill>& changed,
                                        const QList<Bill>& deleted) const {
    // Without changes this passes an empty text, not "[]", so that buildSyncValue leaves
    // "changelist" out.
    return syncAllPrepared(uid, changed.isEmpty() ? QString() : billsToJsonText(changed), deleted);
}

QCoro::Task<APIResult> BillAPI::syncAllPrepared(const QString& uid, const QString& changeListJson,
                                                const QList<Bill>& deleted) const {
    CommonRequest r = billRequest(QStringLiteral("syncall"), uid);
    r.value(buildSyncValue(changeListJson, deleted));
    r.parser = std::make_shared<SyncResultParser>();
    return r.post();
}

// The cursor is sent unchanged as "mt", as in search. Paging depends on the caller moving it on
// from the last bill received, since nothing is remembered here.
QCoro::Task<APIResult> BillAPI::listBaoXiao(const QString& uid, qint64 bookId, int kind, qint64 timeCursor) const {
    CommonRequest r = billRequest(QStringLiteral("listbaox3"), uid);
    r.bookId(bookId).type(kind).param(QStringLiteral("mt"), timeCursor);
    r.parser = billList();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::baoxiaoV3(const QString& uid, qint64 assetId, const Json& amounts,
                                          const std::optional<QDateTime>& bxDate) const {
    CommonRequest r = billRequest(QStringLiteral("baoxiaov3"), uid);
    r.value(jsonutil::dumpQ(amounts));
    // Only a positive id is sent as the receiving account; 0 is left out just like -1.
    if (assetId > 0) r.dataId(assetId);
    // The server gets whole seconds, so the milliseconds are cut off: 1700000000999 becomes
    // 1700000000. Without a date the parameter is missing altogether.
    if (bxDate) r.param(QStringLiteral("bxtime"), bxDate->toMSecsSinceEpoch() / 1000);
    r.parser = std::make_shared<IntListParser>();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::unBaoXiao(const QString& uid, const QString& billIds) const {
    CommonRequest r = billRequest(QStringLiteral("unbaoxiao"), uid);
    // The text becomes the request's value untouched, so the caller must already have written a
    // JSON array such as [12,15].
    r.value(billIds);
    r.parser = std::make_shared<IntListParser>();
    return r.post();
}

// Shared by listByCategory and listByParentCategory, which differ only in the act. The range comes
// from the caller here, whereas the book-filtered lists below derive it from the books through
// commonRange.
QCoro::Task<APIResult> BillAPI::_listByCategory(const QString& act, const QString& uid, qint64 cateId,
                                                const DateFilter& date, const std::optional<QString>& range) const {
    CommonRequest r = billRequest(act, uid);
    Json flts = Json::object();
    setEntry(flts, date);
    r.param(QStringLiteral("cateid"), cateId).param(QStringLiteral("flts"), fltsText(flts));
    r.param(QStringLiteral("range"), range);
    r.header(zoneOffsetOf(date));
    r.parser = billList();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::listByCategory(const QString& uid, qint64 cateId, const DateFilter& date,
                                               const std::optional<QString>& range) const {
    return _listByCategory(QStringLiteral("listbycate"), uid, cateId, date, range);
}

QCoro::Task<APIResult> BillAPI::listByParentCategory(const QString& uid, qint64 cateId, const DateFilter& date,
                                                     const std::optional<QString>& range) const {
    return _listByCategory(QStringLiteral("listbyparentcate"), uid, cateId, date, range);
}

QCoro::Task<APIResult> BillAPI::listByAsset(const QString& uid, qint64 assetId, int page) const {
    CommonRequest r = billRequest(QStringLiteral("listbyasset"), uid);
    r.dataId(assetId).pageIndex(page);
    r.parser = billList();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::listByPack(const QString& uid, qint64 packId, int page,
                                           const QString& packKind) const {
    CommonRequest r = billRequest(QStringLiteral("listbypack"), uid);
    // dataId holds the pack's id, and the kind goes along as the type to tell which sort of pack
    // that id belongs to.
    r.dataId(packId).type(packKind).pageIndex(page);
    r.parser = billList();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::search(const QString& uid, qint64 timeCursor, const QString& keyword,
                                       const DateFilter& date, const MoneyFilter* money, const TypesFilter* types,
                                       const BookFilter* books) const {
    CommonRequest r = billRequest(QStringLiteral("listbysearchv2"), uid);
    r.param(QStringLiteral("keyword"), keyword)
        .param(QStringLiteral("flts"), buildSearchFilters(date, money, types, books))
        .param(QStringLiteral("mt"), timeCursor);
    // The offset comes from the same date filter that is written into "flts", so the two describe
    // the same month.
    r.header(zoneOffsetOf(date));
    r.parser = billList();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::listbyFee(const QString& uid, const DateFilter* date, const BookFilter* books,
                                          bool withFee) const {
    CommonRequest r = billRequest(QStringLiteral("listbyfee"), uid);
    Json flts = Json::object();
    if (date) setEntry(flts, *date);
    if (books) setEntry(flts, *books);
    r.param(QStringLiteral("flts"), fltsText(flts))
        .param(QStringLiteral("coupon"), withFee ? 0 : 1)
        .param(QStringLiteral("range"), commonRange(books));
    // Without a date there is no month to take an offset from, so the header is not set.
    if (date) r.header(zoneOffsetOf(*date));
    r.parser = billList();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::listbyType(const QString& uid, const DateFilter* date, const BookFilter& books,
                                           qint64 billType) const {
    CommonRequest r = billRequest(QStringLiteral("listbytype"), uid);
    Json flts = Json::object();
    if (date) setEntry(flts, *date);
    setEntry(flts, books);
    // Set directly, as there is no filter object for a single type; the number is written as text
    // to match the string values setEntry stores, so type 1 becomes "1".
    flts["types"] = QString::number(billType).toStdString();
    r.param(QStringLiteral("flts"), fltsText(flts)).param(QStringLiteral("range"), commonRange(&books));
    if (date) r.header(zoneOffsetOf(*date));
    r.parser = billList();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::listByDay(const QString& uid, const DateFilter& date, const BookFilter* books) const {
    CommonRequest r = billRequest(QStringLiteral("listbydayv2"), uid);
    Json flts = Json::object();
    setEntry(flts, date);
    if (books) setEntry(flts, *books);
    r.param(QStringLiteral("flts"), fltsText(flts)).param(QStringLiteral("range"), commonRange(books));
    r.header(zoneOffsetOf(date));
    r.parser = billList();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::listByMember(const QString& uid, const QString& memberId, const BookFilter& books,
                                             const DateFilter& date) const {
    CommonRequest r = billRequest(QStringLiteral("listbymember"), uid);
    Json flts = Json::object();
    setEntry(flts, date);
    setEntry(flts, books);
    r.param(QStringLiteral("memberid"), memberId)
        .param(QStringLiteral("flts"), fltsText(flts))
        .param(QStringLiteral("range"), commonRange(&books));
    r.header(zoneOffsetOf(date));
    r.parser = billList();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::refund(const QString& uid, qint64 billId, const Json& refund) const {
    CommonRequest r = billRequest(QStringLiteral("refund2"), uid);
    r.dataId(billId).value(jsonutil::dumpQ(refund));
    // Unlike the other operations that answer with bills, this one wraps BillListParser in
    // SavedItemParser, so the answer is read as that of a save.
    r.parser = std::make_shared<SavedItemParser<BillListParser>>();
    return r.post();
}

QCoro::Task<APIResult> BillAPI::fetchList(const QString& uid, qint64 bookId,
                                          const std::vector<const BaseFilter*>& filters, int page) const {
    CommonRequest r;
    r.path(QStringLiteral("export"), QStringLiteral("fetchlist")).userId(uid).pageIndex(page).bookId(bookId);
    // Entries may be null for filters that are not set. "flts" is sent only if at least one is
    // real, and then the whole vector is passed on, null entries included. An empty vector sends
    // no "flts".
    const bool anyFilter = std::any_of(filters.begin(), filters.end(), [](const BaseFilter* f) { return f; });
    if (anyFilter) r.param(QStringLiteral("flts"), BaseFilter::buildFilterParams(filters));
    r.parser = billList();
    return r.post();
}
