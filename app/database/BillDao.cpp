#include "database/BillDao.h"

#include "bean/Asset.h"
#include "core/Clock.h"
#include "core/database/DbTransaction.h"
#include "database/CategoryDao.h"

#include <QDebug>
#include <QSet>

namespace {

const OrderByCol kNewestFirst{QStringLiteral("time"), false};

qint64 intOr(const Json& row, const char* key, qint64 def) {
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<qint64>() : def;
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

bool BillDao::saveAll(const QList<Bill>& bills) const {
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
    if (!tx.ok() || !BaseDao<Bill>::saveAll(bills)) return false;
    if (!categories.isEmpty() && !CategoryDao().saveAll(categories)) return false;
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
    QHash<qint64, std::optional<Category>> cache;
    const CategoryDao categories;
    for (const auto& row : rows) {
        auto bill = parseFromDB(row);
        if (!bill || (filter && !filter(*bill))) continue;
        if (loadCategory && bill->cateid) {
            const qint64 id = *bill->cateid;
            if (const auto it = cache.constFind(id); it != cache.constEnd()) {
                bill->category = *it;
            } else if (const auto catRow = categories.findItemById(id)) {
                // A row that is no category is remembered as none.
                bill->category = categories.parseFromDB(*catRow);
                cache.insert(id, bill->category);
            }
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
    if (bookId == DEFAULT_BOOK_ID) {
        terms << QStringLiteral("userid=?");
        args << userId;
    }
    terms << QStringLiteral("bookid=?") << QStringLiteral("time>=?") << QStringLiteral("time<=?")
          << QStringLiteral("status!=?");
    args << bookId << start << end << Bill::STATUS_DELETED;
    if (memberId && bookId != DEFAULT_BOOK_ID) {
        terms << QStringLiteral("userid=?");
        args << *memberId;
    }
    const auto rows = listRows(terms, args, order.empty() ? std::vector<OrderByCol>{kNewestFirst} : order, false);
    return rows ? _listFromDB(*rows, loadCategory, filter) : QList<Bill>();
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
            if (exist(id) && !deleteById(id)) return false;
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
    for (const auto& b : stored) {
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
    return saveAll(list);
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
