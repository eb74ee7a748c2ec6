#include "database/BillDao.h"

#include "account/AccountManager.h"
#include "bean/Asset.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/BookMemberFilter.h"
#include "bean/filter/DateFilter.h"
#include "bean/filter/MoneyFilter.h"
#include "bean/filter/TypesFilter.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/database/DbTransaction.h"
#include "database/CategoryDao.h"
#include "utils/money/VLMoneyFormatter.h"

#include <QDebug>
#include <QSet>

namespace {

const OrderByCol kNewestFirst{QStringLiteral("time"), false};

qint64 intOr(const Json& row, const char* key, qint64 def) {
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<qint64>() : def;
}

// A LIKE pattern (with ESCAPE '/') that finds the text literally anywhere:
// the wildcards and the escape character itself lose their meaning.
QString containsPattern(const QString& text) {
    QString out;
    out.reserve(text.size() * 2 + 2);
    out += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == QLatin1Char('/') || c == QLatin1Char('%') || c == QLatin1Char('_')) out += QLatin1Char('/');
        out += c;
    }
    out += QLatin1Char('%');
    return out;
}

// The default book is private: its rows are matched by user as well. Any
// other book is shared and matched by its id alone.
void scopeToBook(QStringList& terms, QVariantList& args, const QString& userId, qint64 bookId) {
    if (bookId == BillDao::DEFAULT_BOOK_ID) {
        terms << QStringLiteral("userid=?");
        args << userId;
    }
    terms << QStringLiteral("bookid=?");
    args << bookId;
}

// "?, ?, ?" for n bound values.
QString marks(qsizetype n) {
    QStringList list;
    for (qsizetype i = 0; i < n; ++i) list << QStringLiteral("?");
    return list.join(QStringLiteral(", "));
}

}  // namespace

bool BillDao::beforeUpdate(const Json& stored, Json& columns) const {
    const qint64 storedStatus = intOr(stored, "status", Bill::STATUS_SYNCED);
    const qint64 newStatus = intOr(columns, "status", Bill::STATUS_SYNCED);
    if (newStatus == Bill::STATUS_SYNCED && storedStatus != Bill::STATUS_SYNCED) {
        qDebug() << "bill" << intOr(stored, "id", -1) << "has unsent changes; server copy not applied";
        return false;
    }
    return true;
}

bool BillDao::saveAll(const QList<Bill>& bills, SaveReport* report) const {
    QList<Category> categories;
    QSet<qint64> seen;
    for (const auto& b : bills) {
        if (!b.category || !b.category->id || seen.contains(*b.category->id)) continue;
        seen.insert(*b.category->id);
        categories.append(*b.category);
    }
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok() || !BaseDao<Bill>::saveAll(bills, report)) return false;
    if (!categories.isEmpty() && !CategoryDao().saveAll(categories)) return false;
    return tx.commit();
}

bool BillDao::saveEvery(const QList<Bill>& bills) const {
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    SaveReport report;
    if (!tx.ok() || !saveAll(bills, &report)) return false;
    if (!report.keptBack.empty()) {
        qWarning() << "bills with unsent changes kept back:" << report.keptBack.size() << "- nothing saved";
        return false;
    }
    return tx.commit();
}

QList<Bill> BillDao::_query(const QString& where, const QVariantList& args, bool loadCategory,
                            const std::vector<OrderByCol>& order, int limit) const {
    const auto rows = listRows(QStringList{where}, args, order, false, limit);
    return rows ? _listFromDB(*rows, loadCategory) : QList<Bill>();
}

QList<Bill> BillDao::_listFromDB(const std::vector<Json>& rows, bool loadCategory,
                                 const std::function<bool(const Bill&)>& filter) const {
    QList<Bill> out;
    // Grown once: a bill is large, and each growth moves every bill so far.
    out.reserve(qsizetype(rows.size()));
    QHash<qint64, std::optional<Category>> cache;
    const CategoryDao categories;
    for (const auto& row : rows) {
        auto bill = parseFromDB(row);
        if (!bill || (filter && !filter(*bill))) continue;
        if (loadCategory && bill->cateid) {
            const qint64 id = *bill->cateid;
            auto it = cache.constFind(id);
            if (it == cache.constEnd()) {
                // Looked up once per id and call, found or not: nothing
                // writes the category table while the rows are read. A row
                // that is no category counts as none.
                const auto catRow = categories.findItemById(id);
                it = cache.insert(id, catRow ? categories.parseFromDB(*catRow) : std::nullopt);
            }
            bill->category = *it;
        }
        out.append(std::move(*bill));
    }
    return out;
}

QList<Bill> BillDao::listByRange(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                                 const std::function<bool(const Bill&)>& filter, bool loadCategory,
                                 const std::optional<QString>& memberId, const std::vector<OrderByCol>& order) const {
    QStringList terms;
    QVariantList args;
    scopeToBook(terms, args, userId, bookId);
    terms << QStringLiteral("time>=?") << QStringLiteral("time<=?") << QStringLiteral("status!=?");
    args << start << end << Bill::STATUS_DELETED;
    if (memberId && bookId != DEFAULT_BOOK_ID) {
        terms << QStringLiteral("userid=?");
        args << *memberId;
    }
    const auto rows = listRows(terms, args, order.empty() ? std::vector<OrderByCol>{kNewestFirst} : order, false);
    return rows ? _listFromDB(*rows, loadCategory, filter) : QList<Bill>();
}

QList<Bill> BillDao::listByTime(const QString& userId, const BookFilter& books, const DateFilter& date,
                                const std::optional<BookConfig>& config, const BillPredicate& filter,
                                bool loadCategory, const std::optional<QString>& memberId,
                                const std::vector<OrderByCol>& order) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    QList<Bill> out;
    // Each book keeps its own order; the lists are not merged by time.
    for (const Book& book : books.books) {
        QList<Bill> part = listByRange(userId, book.bookId, start, end, filter, loadCategory, memberId, order);
        // A bill is large: the first list is taken over whole instead of
        // moving every bill into a new one.
        if (out.isEmpty()) {
            out = std::move(part);
        } else {
            out.append(std::move(part));
        }
    }
    return out;
}

QList<Bill> BillDao::listByDay(const QString& userId, const DateFilter& date, const BookFilter& books,
                               bool loadCategory) const {
    return listByTime(userId, books, date, std::nullopt, {}, loadCategory);
}

QList<Bill> BillDao::listByMonth(const QString& userId, const Book& book, const DateFilter& date,
                                 bool loadCategory) const {
    return listByTime(userId, BookFilter(book), date, book.config, {}, loadCategory);
}

QList<Bill> BillDao::listByMember(const QString& userId, const QString& memberId, const DateFilter& date,
                                  const BookFilter& books) const {
    return listByTime(userId, books, date, std::nullopt, {}, true, memberId);
}

QList<Bill> BillDao::_listByCategory(const QString& userId, qint64 bookId, qint64 cateId, qint64 start,
                                     qint64 end) const {
    // The default book is the user's: the category's bills of every book.
    const bool own = bookId == DEFAULT_BOOK_ID;
    const QStringList terms{own ? QStringLiteral("userid=?") : QStringLiteral("bookid=?"), QStringLiteral("cateid=?"),
                            QStringLiteral("time>=?"), QStringLiteral("time<=?"), QStringLiteral("status!=?")};
    const QVariantList args{own ? QVariant(userId) : QVariant(bookId), cateId, start, end, Bill::STATUS_DELETED};
    const auto rows = listRows(terms, args, {kNewestFirst}, false);
    return rows ? _listFromDB(*rows, true) : QList<Bill>();
}

QList<Bill> BillDao::listByCategory(const QString& userId, qint64 bookId, qint64 cateId, const DateFilter& date,
                                    const std::optional<BookConfig>& config, bool withChildren) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    auto out = _listByCategory(userId, bookId, cateId, start, end);
    if (withChildren) {
        for (const qint64 child : CategoryDao().getSubListIds(userId, cateId)) {
            out.append(_listByCategory(userId, bookId, child, start, end));
        }
    }
    return out;
}

QList<Bill> BillDao::listByAsset(const QString& userId, qint64 assetId) const {
    return _query(QStringLiteral("userid=? AND (assetid=? OR fromid=? OR targetid=?)  AND status!=?"),
                  {userId, assetId, assetId, assetId, Bill::STATUS_DELETED}, true);
}

QList<Bill> BillDao::listByPackId(const QString& userId, qint64 packId) const {
    return _query(QStringLiteral("userid=? AND packid=? AND status!=?"), {userId, packId, Bill::STATUS_DELETED}, true);
}

QList<Bill> BillDao::listUnSync(const QString& userId) const {
    return _query(QStringLiteral("(userid=? or userid='' ) AND status!=?"), {userId, Bill::STATUS_SYNCED}, false);
}

QList<Bill> BillDao::loadBaoxiao(const QString& userId, qint64 bookId, bool reimbursed) const {
    auto list = _query(QStringLiteral("(userid=? or userid='' ) AND bookid=? AND type=? AND status=?"),
                       {userId, bookId, Bill::TYPE_BAOXIAO, Bill::STATUS_SYNCED}, true);
    list.removeIf([reimbursed](const Bill& b) { return b.type != Bill::TYPE_BAOXIAO || b.hasBaoxiaoed() != reimbursed; });
    return list;
}

std::optional<Bill> BillDao::findById(const Json& id, bool withCategory) const {
    auto bill = BaseDao<Bill>::findById(id);
    if (bill && withCategory && bill->cateid.value_or(0) > 0) bill->category = CategoryDao().findById(*bill->cateid);
    return bill;
}

qint64 BillDao::findLastBillByCategory(const QString& userId, const Category& category) const {
    const auto list =
        _query(QStringLiteral("(userid=? or userid='' ) AND bookid=? AND cateid=? AND status=? AND time<=?"),
               {userId, category.bookId.value_or(DEFAULT_BOOK_ID), category.id.value_or(-1), Bill::STATUS_SYNCED,
                Clock::nowMs() / 1000},
               false, {kNewestFirst}, 1);
    return list.isEmpty() ? -1 : list.first().assetid;
}

std::optional<Bill> BillDao::findLastBillOfDay(const QString& userId, qint64 bookId, qint64 dayStart) const {
    const auto list =
        _query(QStringLiteral("(userid=? or userid='' ) AND bookid=? AND time>=? AND time<? AND status==?"),
               {userId, bookId, dayStart, dayStart + 86400, Bill::STATUS_SYNCED}, false, {kNewestFirst}, 1);
    if (list.isEmpty()) return std::nullopt;
    return list.first();
}

std::optional<Bill> BillDao::findLastBillOfDay(const QString& userId, qint64 dayStart) const {
    return findLastBillOfDay(userId, BookManager::bookManager().getCurrentBookId(), dayStart);
}

QList<qint64> BillDao::_searchCategoryIds(const QString& userId, qint64 bookId, const QString& pattern) const {
    QStringList terms;
    QVariantList args;
    scopeToBook(terms, args, userId, bookId);
    terms << QStringLiteral("name LIKE ? ESCAPE '/'");
    args << pattern;
    QList<qint64> ids;
    if (const auto rows = CategoryDao().listRows(terms, args, {}, false)) {
        for (const auto& row : *rows) {
            if (const qint64 id = intOr(row, "id", -1); id != -1) ids << id;
        }
    }
    return ids;
}

QList<Bill> BillDao::search(const QString& userId, const QString& text, const DateFilter& date,
                            const MoneyFilter* money, const TypesFilter* types, const BookFilter* books) const {
    if (text.isEmpty()) return {};
    const QString pattern = containsPattern(text);
    // Only the first chosen book is searched; no choice is the default book.
    const qint64 bookId = books && !books->books.empty() ? books->books.front().bookId : DEFAULT_BOOK_ID;
    const auto cateIds = _searchCategoryIds(userId, bookId, pattern);

    QStringList terms;
    QVariantList args;
    scopeToBook(terms, args, userId, bookId);
    terms << QStringLiteral("status!=?");
    args << Bill::STATUS_DELETED;
    if (!date.isAll()) {
        terms << QStringLiteral("time>=?") << QStringLiteral("time<=?");
        args << date.getStartDayInSec() << date.getEndDayInSec();
    }
    if (types && types->single && !types->isAll() && !types->types.empty()) {
        terms << QStringLiteral("type=?");
        args << *types->types.begin();
    }
    if (money && money->max >= 0 && money->max >= money->min) {
        terms << QStringLiteral("money>=?") << QStringLiteral("money<=?");
        args << money->min << money->max;
    }
    QStringList match{QStringLiteral("remark LIKE ? ESCAPE '/'")};
    args << pattern;
    // The text read as an amount also finds bills of exactly that amount.
    if (const double amount = VLMoneyFormatter::string2Double(text, -1); amount > 0) {
        match << QStringLiteral("money=?");
        args << amount;
    }
    if (!cateIds.isEmpty()) {
        match << QStringLiteral("cateid IN (%1)").arg(marks(cateIds.size()));
        for (const qint64 id : cateIds) args << id;
    }
    terms << QLatin1Char('(') + match.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    const auto rows = listRows(terms, args, {kNewestFirst}, false);
    return rows ? _listFromDB(*rows, true) : QList<Bill>();
}

bool BillDao::_clearRangeIn(const QString& userId, qint64 bookId, qint64 start, qint64 end) const {
    const auto n = bookId == DEFAULT_BOOK_ID
                       ? deleteAll(QStringList{QStringLiteral("userid=? AND bookid=? AND STATUS=? AND time>=? AND time<=?")},
                                   {userId, DEFAULT_BOOK_ID, Bill::STATUS_SYNCED, start, end}, false)
                       : deleteAll(QStringList{QStringLiteral("bookid=? AND STATUS=? AND time>=? AND time<=?")},
                                   {bookId, Bill::STATUS_SYNCED, start, end}, false);
    return n.has_value();
}

bool BillDao::clearRange(const QString& userId, qint64 bookId, qint64 start, qint64 end) const {
    return _clearRangeIn(userId, bookId, start, end);
}

bool BillDao::saveRangeBillList(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                                const QList<Bill>& bills) const {
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok() || !_clearRangeIn(userId, bookId, start, end) || !saveAll(bills)) return false;
    return tx.commit();
}

bool BillDao::clearMonthBillList(const QString& userId, qint64 bookId, const DateFilter& date,
                                  const std::optional<BookConfig>& config) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    return _clearRangeIn(userId, bookId, start, end);
}

bool BillDao::saveMonthBillList(const QList<Bill>& bills, const DateFilter& date,
                                const std::optional<BookConfig>& config) const {
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    return saveRangeBillList(AccountManager::userId(), BookManager::bookManager().getCurrentBookId(), start, end,
                             bills);
}

bool BillDao::clear(const QString& userId, const DateFilter& date, const BookFilter& books,
                    const BookMemberFilter* members) const {
    const qint64 start = date.getStartDayInSec();
    const qint64 upper = date.getEndDayInSec() + 1;
    bool ok = true;
    for (const Book& book : books.books) {
        QStringList terms;
        QVariantList args;
        scopeToBook(terms, args, userId, book.bookId);
        terms << QStringLiteral("time>=?") << QStringLiteral("time<?") << QStringLiteral("status=?");
        args << start << upper << Bill::STATUS_SYNCED;
        if (members && !members->members.empty()) {
            terms << QStringLiteral("userid IN (%1)").arg(marks(qsizetype(members->members.size())));
            for (const auto& m : members->members) args << m.id;
        }
        if (!deleteAll(terms, args, false)) {
            qWarning() << "clear: the bills of book" << book.bookId << "could not be deleted";
            ok = false;
        }
    }
    return ok;
}

bool BillDao::_isAsSent(const Json& id, const QHash<qint64, Json>& sent) const {
    const auto it = sent.constFind(parseAsInt(id, -1));
    if (it == sent.constEnd()) return false;
    const auto stored = findById(id);
    return stored && stored->toDbJson() == *it;
}

bool BillDao::saveSyncResult(const std::optional<SyncDataSet>& set, const QHash<qint64, Json>* sent) const {
    if (!set) return true;
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    for (const auto* ids : {&set->newIds, &set->updateIds}) {
        if (!*ids) continue;
        for (const auto& id : **ids) {
            if (!exist(id) || (sent && !_isAsSent(id, *sent))) continue;
            if (!updateFields(id, Json{{"status", Bill::STATUS_SYNCED}})) return false;
        }
    }
    if (set->delIds) {
        for (const auto& id : *set->delIds) {
            // A local edit not yet sent outlives the server's deletion: it
            // goes out with the next synchronisation.
            const auto stored = findItemById(id);
            if (!stored || intOr(*stored, "status", Bill::STATUS_SYNCED) == Bill::STATUS_CHANGED) continue;
            if (!deleteById(id)) return false;
        }
    }
    return tx.commit();
}

bool BillDao::refreshBxList(const QString& userId, qint64 bookId, const QList<Bill>& bills, bool reimbursed) const {
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    const auto stored = listAll(QStringList{QStringLiteral("userid"), QStringLiteral("bookid"), QStringLiteral("type")},
                                {userId, bookId, Bill::TYPE_BAOXIAO});
    if (!stored) return false;
    for (const auto& b : *stored) {
        if (b.status == Bill::STATUS_SYNCED && b.hasBaoxiaoed() == reimbursed && !deleteById(b.dbID())) return false;
    }
    if (!saveAll(bills)) return false;
    return tx.commit();
}

bool BillDao::markBaoxiao(bool reimburse, const Asset* account, const QList<Bill>& bills,
                          const std::optional<QHash<qint64, double>>& amounts,
                          const std::optional<QDateTime>& bxDate) const {
    QList<Bill> list = bills;
    for (auto& b : list) {
        if (reimburse) {
            std::optional<double> amount;
            if (amounts && amounts->contains(b.id)) amount = amounts->value(b.id);
            b.markBaoxiao(account, bxDate, amount);
        } else {
            b.markUnBaoxiao();
        }
    }
    return saveEvery(list);
}

std::optional<int> BillDao::clearBook(const QString& userId, qint64 bookId, qint64 start, qint64 end) const {
    return deleteAll(QStringList{QStringLiteral("userid=?"), QStringLiteral("bookid=?"), QStringLiteral("time>=?"),
                                 QStringLiteral("time<=?")},
                     {userId, bookId, start, end}, false);
}

bool BillDao::deleteImportList(const QString& userId, qint64 packId) const {
    if (packId <= 0) return true;
    return deleteAll(QStringList{QStringLiteral("userid"), QStringLiteral("packid")}, {userId, packId}).has_value();
}
