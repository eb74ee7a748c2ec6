#include "database/CategoryDao.h"

#include "bean/Bill.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"

#include <QDebug>
#include <QHash>
#include <sqlite3.h>

namespace {
constexpr qint64 kDefaultBook = -1;
constexpr qint64 kChildLevel = 2;
}  // namespace

namespace category_rows_detail {

// The columns a category record is read from, by position in the result.
struct CategoryColumns {
    int id = -1, name = -1, type = -1, sort = -1, icon = -1, userid = -1, editable = -1, parentid = -1,
        level = -1, bookid = -1;
    bool complete() const {
        return id >= 0 && name >= 0 && type >= 0 && sort >= 0 && icon >= 0 && userid >= 0 && editable >= 0 &&
               parentid >= 0 && level >= 0 && bookid >= 0;
    }
};

// A cell read the way the record's JSON reader reads it: an integer cell
// or null; text (or a blob) or null; anything else makes the row no record.
bool optIntCell(sqlite3_stmt* st, int c, std::optional<qint64>& out) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: out.reset(); return true;
    case SQLITE_INTEGER: out = sqlite3_column_int64(st, c); return true;
    default: return false;
    }
}

QString textCell(sqlite3_stmt* st, int c) {
    const int type = sqlite3_column_type(st, c);
    const char* data = type == SQLITE_BLOB ? static_cast<const char*>(sqlite3_column_blob(st, c))
                                           : reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    return QString::fromUtf8(data ? data : "", sqlite3_column_bytes(st, c));
}

bool optTextCell(sqlite3_stmt* st, int c, std::optional<QString>& out) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: out.reset(); return true;
    case SQLITE_TEXT:
    case SQLITE_BLOB: out = textCell(st, c); return true;
    default: return false;
    }
}

// The book id: null is the local book; numeric text is read as its number.
bool bookIdCell(sqlite3_stmt* st, int c, std::optional<qint64>& out) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL: out = kDefaultBook; return true;
    case SQLITE_INTEGER: out = sqlite3_column_int64(st, c); return true;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        bool ok = false;
        out = textCell(st, c).trimmed().toLongLong(&ok, 10);
        return ok;
    }
    default: return false;
    }
}

// One row as a record, as Category::fromJson reads the same row; nothing
// for a row that is no record.
std::optional<Category> categoryOfRow(sqlite3_stmt* st, const CategoryColumns& col) {
    Category c;
    std::optional<qint64> type, editable;
    const bool ok = optIntCell(st, col.id, c.id) && optTextCell(st, col.name, c.name) &&
                    optIntCell(st, col.type, type) && type.has_value() && optIntCell(st, col.sort, c.sort) &&
                    optTextCell(st, col.icon, c.icon) && optTextCell(st, col.userid, c.userid) &&
                    optIntCell(st, col.editable, editable) && optIntCell(st, col.parentid, c.parentid) &&
                    optIntCell(st, col.level, c.level) && bookIdCell(st, col.bookid, c.bookId);
    if (!ok) {
        qWarning().noquote() << "category : a row is no record";
        return std::nullopt;
    }
    c.type = *type;
    c.editable = editable.value_or(1);
    return c;
}

// Reads the rows straight off the SQLite handle into records: a book's tree
// is read on every category screen and every bill entry, and a JSON map per
// row costs more than the query itself. With `handled` false when
// the connection or the table does not allow it (the caller reads through
// the generic road then). Each record goes to the sink as it is read; false
// when the query failed.
bool readCategoryRows(sqlite3* handle, const QString& sql, const QVariantList& args,
                      const std::function<void(Category&&)>& sink, bool& handled) {
    handled = false;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    for (qsizetype i = 0; i < args.size(); ++i) {
        int rc = SQLITE_OK;
        if (!sqlexec::bindLikeQt(st, int(i) + 1, args[i], rc) || rc != SQLITE_OK) {
            sqlite3_finalize(st);
            return false;
        }
    }
    CategoryColumns col;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const QLatin1String name(sqlite3_column_name(st, c));
        if (name == QLatin1String("id")) col.id = c;
        else if (name == QLatin1String("name")) col.name = c;
        else if (name == QLatin1String("type")) col.type = c;
        else if (name == QLatin1String("sort")) col.sort = c;
        else if (name == QLatin1String("icon")) col.icon = c;
        else if (name == QLatin1String("userid")) col.userid = c;
        else if (name == QLatin1String("editable")) col.editable = c;
        else if (name == QLatin1String("parentid")) col.parentid = c;
        else if (name == QLatin1String("level")) col.level = c;
        else if (name == QLatin1String("bookid")) col.bookid = c;
    }
    if (!col.complete()) {
        sqlite3_finalize(st);
        return false;
    }
    handled = true;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (auto c = categoryOfRow(st, col)) sink(std::move(*c));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        qWarning().noquote() << "SQL failed:" << sql << "->" << sqlite3_errmsg(handle);
        return false;
    }
    return true;
}

}  // namespace category_rows_detail

bool CategoryDao::_eachRecord(const QString& where, const QVariantList& args, const std::vector<OrderByCol>& order,
                              const std::function<void(Category&&)>& sink) const {
    if (auto* db = _db()) {
        if (sqlite3* handle = sqlexec::sqliteHandle(*db)) {
            const QString sql = QStringLiteral("SELECT * FROM ") + sqlexec::quoteName(getTableName()) +
                                QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY") +
                                _buildOrderSQL(order).value_or(QString());
            bool handled = false;
            const bool ok = category_rows_detail::readCategoryRows(handle, sql, args, sink, handled);
            if (handled) return ok;
        }
    }
    const auto rows = listRows(QStringList{where}, args, order, false);
    if (!rows) return false;
    for (const auto& row : *rows)
        if (auto c = parseFromDB(row)) sink(std::move(*c));
    return true;
}

QList<Category> CategoryDao::getListByType(const QString& userId, qint64 bookId, qint64 type) const {
    const std::vector<OrderByCol> order{{QStringLiteral("level")}, {QStringLiteral("sort")}, {QStringLiteral("id")}};
    QList<Category> parents;
    // Parents come first (ordered by level); children find them by id.
    QHash<qint64, qsizetype> parentIndex;
    qsizetype count = 0;
    const auto addToTree = [&](Category&& c) {
        ++count;
        if (!c.id) return;
        if (c.isParent()) {
            if (!parentIndex.contains(*c.id)) parentIndex.insert(*c.id, parents.size());
            parents.append(std::move(c));
        } else if (c.level == kChildLevel && c.parentid.value_or(0) > 0) {
            const auto it = parentIndex.constFind(*c.parentid);
            if (it == parentIndex.constEnd()) return;
            auto& parent = parents[*it];
            if (!parent.subList) parent.subList = QList<Category>();
            parent.subList->append(std::move(c));
        } else {
            qDebug().noquote() << "==============WRONG CATEGORY";
        }
    };
    const bool ok = bookId == kDefaultBook
                        ? _eachRecord(QStringLiteral("userid =? AND bookid=? AND type=? "),
                                      {userId, kDefaultBook, type}, order, addToTree)
                        : _eachRecord(QStringLiteral("bookid =? AND type=?"), {bookId, type}, order, addToTree);
    if (!ok) return {};
    if (count > 0) qDebug() << "加载db完毕 res=" << count;
    return parents;
}

std::optional<std::vector<Json>> CategoryDao::_children(const QString& userId, qint64 parentId) const {
    auto rows = listRows(QStringList{QStringLiteral("userid =? AND parentid=? AND level=?")},
                         {userId, parentId, kChildLevel}, {{QStringLiteral("sort")}, {QStringLiteral("id")}}, false);
    if (rows && !rows->empty()) qDebug() << "加载db完毕 res=" << rows->size();
    return rows;
}

QList<qint64> CategoryDao::getSubListIds(const QString& userId, qint64 parentId) const {
    QList<qint64> ids;
    const auto rows = _children(userId, parentId);
    if (!rows) return ids;
    for (const auto& r : *rows) {
        if (r.contains("id") && r["id"].is_number_integer()) ids.append(r["id"].get<std::int64_t>());
    }
    return ids;
}

QList<Category> CategoryDao::getSubList(const QString& userId, qint64 parentId) const {
    const auto rows = _children(userId, parentId);
    return rows ? parseDB(*rows) : QList<Category>();
}

bool CategoryDao::saveNewList(const QString& userId, const QList<Category>& list, qint64 type, bool clear) const {
    QList<Category> flat;
    for (const auto& c : list) {
        flat.append(c);
        if (c.isParent() && c.subList) flat.append(*c.subList);
    }
    if (!clear || list.isEmpty()) return saveAll(flat);
    const bool ok = replaceBookCategories(userId, list.first().bookId.value_or(kDefaultBook), type, flat);
    qDebug() << "删除 type=" << type << "replaced:" << ok;
    return ok;
}

bool CategoryDao::reOrder(const QString& userId, qint64 bookId, const QList<qint64>& categoryIds) const {
    if (bookId == kDefaultBook) return _setPlaces(categoryIds, QStringLiteral("userid=? AND bookid=?"), {userId, bookId});
    return _setPlaces(categoryIds, QStringLiteral("bookid=?"), {bookId});
}

bool CategoryDao::replaceBookCategories(const QString& userId, qint64 bookId, std::optional<qint64> type,
                                        const QList<Category>& flat) const {
    QStringList terms;
    QVariantList args;
    if (bookId == kDefaultBook) {
        terms << QStringLiteral("userid=?");
        args << userId;
    }
    terms << QStringLiteral("bookid=?");
    args << bookId;
    if (type) {
        terms << QStringLiteral("type=?");
        args << *type;
    }
    const QString used = QStringLiteral("SELECT cateid FROM user_bill WHERE cateid IS NOT NULL");
    terms << QStringLiteral("id NOT IN (") + used + QLatin1Char(')');
    // A child kept for its bills keeps its parent: without it the child is
    // in no list and its bills are summed under the parent's bare id. A
    // child the new list carries takes the parent the list gives it.
    QString keptChildren = QStringLiteral("SELECT parentid FROM category WHERE level=? AND parentid>0 AND id IN (") +
                           used + QLatin1Char(')');
    args << kChildLevel;
    QStringList listed;
    for (const Category& c : flat) {
        if (!c.id) continue;
        listed << QStringLiteral("?");
        args << *c.id;
    }
    if (!listed.isEmpty())
        keptChildren += QStringLiteral(" AND id NOT IN (") + listed.join(QLatin1Char(',')) + QLatin1Char(')');
    terms << QStringLiteral("id NOT IN (") + keptChildren + QLatin1Char(')');
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok() || !replaceAll(flat, terms, args, false) || !_raiseStrandedChildren(userId, bookId)) return false;
    return tx.commit();
}

bool CategoryDao::_raiseStrandedChildren(const QString& userId, qint64 bookId) const {
    auto* db = _db();
    if (!db) return false;
    // A child kept for its bills whose parent the list moved to the other
    // type or under another parent has no top-level parent of its type:
    // it would be in no list, and the sums would name its bills by the
    // parent's bare id. It stands at the top of its type instead. The bills
    // are looked at last, only for such a child.
    QString sql = QStringLiteral("UPDATE category SET level=1, parentid=? WHERE bookid=? AND level=?");
    QVariantList args{Category::NON_PARENT_ID, bookId, kChildLevel};
    if (bookId == kDefaultBook) {
        sql += QStringLiteral(" AND userid=?");
        args << userId;
    }
    sql += QStringLiteral(
        " AND NOT EXISTS (SELECT 1 FROM category AS p WHERE p.id=category.parentid AND p.level=1 AND p.parentid=?"
        " AND p.type=category.type AND p.bookid=category.bookid AND (p.bookid!=? OR p.userid IS category.userid))"
        " AND id IN (SELECT cateid FROM user_bill WHERE cateid IS NOT NULL)");
    args << Category::NON_PARENT_ID << kDefaultBook;
    const auto raised = sqlexec::exec(*db, sql, args);
    if (raised && *raised > 0) qDebug() << "categories: children raised to the top for their bills:" << *raised;
    return raised.has_value();
}

std::optional<int> CategoryDao::deleteMovingBills(qint64 categoryId, qint64 newCategoryId, const QString& userId,
                                                  std::optional<qint64> newBookId) const {
    auto* db = _db();
    if (!db) return std::nullopt;
    DbTransaction tx(*db);
    if (!tx.ok() || !deleteById(categoryId)) return std::nullopt;
    const auto moved =
        newBookId ? updateFieldsBy(QStringList{QStringLiteral("cateid"), QStringLiteral("userid")}, {categoryId, userId},
                                   Json{{"cateid", newCategoryId}, {"bookid", *newBookId}})
                  : updateFieldsBy(QStringList{QStringLiteral("cateid")}, {categoryId}, Json{{"cateid", newCategoryId}});
    if (!moved || !tx.commit()) return std::nullopt;
    return moved;
}

namespace {
// The rows of the key-value table that remember what a category made here
// was exchanged for: "category_exchange_<device id>_<user id>", one per
// user, since every user gets a category of their own on the server. A row
// stored before exchanges named their user lacks the user part.
const QString kExchangePrefix = QStringLiteral("category_exchange_");
QString unownedExchangeKey(qint64 fromId) { return kExchangePrefix + QString::number(fromId); }
QString exchangeKey(const QString& userId, qint64 fromId) {
    return unownedExchangeKey(fromId) + QLatin1Char('_') + userId;
}
}  // namespace

std::optional<int> CategoryDao::refileUnsentBills(qint64 fromId, const Category& to, const QString& userId) const {
    auto* db = _writeDb();
    if (!db || !to.id) return std::nullopt;
    DbTransaction tx(*db);
    if (!tx.ok() || !saveAll({to})) return std::nullopt;
    const auto moved = moveUnsentBills(fromId, *to.id, userId);
    if (!moved) return std::nullopt;
    const QString key = exchangeKey(userId, fromId);
    if (!sqlexec::exec(*db, QStringLiteral("DELETE FROM key_value WHERE key=?"), {key}) ||
        !sqlexec::exec(*db, QStringLiteral("INSERT INTO key_value (key, value) VALUES (?, ?)"),
                       {key, QString::number(*to.id)}))
        return std::nullopt;
    const auto dropped = sqlexec::exec(
        *db,
        QStringLiteral("DELETE FROM category WHERE id=? AND userid=? AND id NOT IN "
                       "(SELECT cateid FROM user_bill WHERE cateid IS NOT NULL)"),
        {fromId, userId});
    if (!dropped) return std::nullopt;
    // Its children would be left without a parent, in no list.
    if (*dropped > 0 && to.isParent() &&
        !sqlexec::exec(*db, QStringLiteral("UPDATE category SET parentid=? WHERE parentid=? AND level=?"),
                       {*to.id, fromId, kChildLevel}))
        return std::nullopt;
    if (!tx.commit()) return std::nullopt;
    return moved;
}

std::optional<qint64> CategoryDao::exchangedFor(const QString& userId, qint64 fromId) const {
    auto* db = _db();
    if (!db || userId.isEmpty()) return std::nullopt;
    auto value =
        sqlexec::scalar(*db, QStringLiteral("SELECT value FROM key_value WHERE key=?"), {exchangeKey(userId, fromId)});
    // A row without its user is trusted only by the owner of the category
    // it names: used for another user's bills it would file them under a
    // category of someone else's on the server.
    if (!value)
        value = sqlexec::scalar(*db,
                                QStringLiteral("SELECT value FROM key_value WHERE key=? AND CAST(value AS INTEGER) IN "
                                               "(SELECT id FROM category WHERE userid=?)"),
                                {unownedExchangeKey(fromId), userId});
    if (!value) return std::nullopt;
    bool ok = false;
    const qint64 id = value->toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

Category CategoryDao::filedUnder(const QString& userId, const Category& category) const {
    if (!category.id) return category;
    const std::optional<qint64> to = exchangedFor(userId, *category.id);
    if (!to) return category;
    if (std::optional<Category> stored = findById(Json(*to))) return *stored;
    Category theirs = category;
    theirs.id = *to;
    return theirs;
}

bool CategoryDao::eraseExchanges(const QString& userId) const {
    auto* db = _writeDb();
    return db && eraseExchangesIn(*db, userId);
}

bool CategoryDao::eraseExchangesIn(QSqlDatabase& db, const QString& userId) const {
    if (userId.isEmpty()) return false;
    // Each key rebuilt from its leading device id and compared whole: a
    // match by its end alone would also take the rows of a user whose id
    // ends like this one.
    const QString rebuilt = QStringLiteral("DELETE FROM key_value WHERE key=?||CAST(CAST(substr(key,?) AS INTEGER) AS TEXT)");
    const qsizetype idAt = kExchangePrefix.size() + 1;
    return sqlexec::exec(db, rebuilt + QStringLiteral("||?"), {kExchangePrefix, idAt, QString(QLatin1Char('_') + userId)}) &&
           sqlexec::exec(db,
                         rebuilt + QStringLiteral(" AND CAST(value AS INTEGER) IN (SELECT id FROM category WHERE userid=?)"),
                         {kExchangePrefix, idAt, userId});
}

std::optional<int> CategoryDao::moveUnsentBills(qint64 fromId, qint64 toId, const QString& userId) const {
    auto* db = _writeDb();
    if (!db) return std::nullopt;
    return sqlexec::exec(*db, QStringLiteral("UPDATE user_bill SET cateid=? WHERE cateid=? AND userid=? AND status!=?"),
                         {toId, fromId, userId, Bill::STATUS_SYNCED});
}

std::optional<Category> CategoryDao::findDefaultCategory(const QString& userId, qint64 bookId, qint64 type) const {
    const auto list = bookId == kDefaultBook
                          ? listAll(QStringList{QStringLiteral("bookid"), QStringLiteral("userid"),
                                                QStringLiteral("editable"), QStringLiteral("type")},
                                    {kDefaultBook, userId, 0, type})
                          : listAll(QStringList{QStringLiteral("bookid"), QStringLiteral("editable"),
                                                QStringLiteral("type")},
                                    {bookId, 0, type});
    if (!list || list->isEmpty()) return std::nullopt;
    return list->first();
}

bool CategoryIconDao::saveNewList(const QList<CategoryIcon>& list) const { return replaceAll(list, std::nullopt, {}); }

QList<CategoryIcon> CategoryIconDao::getAll() const {
    return listAll(std::nullopt, {}).value_or(QList<CategoryIcon>());
}
