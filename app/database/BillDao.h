#pragma once

#include "bean/Bill.h"
#include "bean/BookConfig.h"
#include "bean/SyncDataAll.h"
#include "bean/UserLog.h"
#include "database/BaseDao.h"

#include <QCoroTask>
#include <QHash>
#include <QSet>
#include <functional>
#include <memory>
#include <vector>

class Asset;
class Book;
class BookFilter;
class BookMemberFilter;
class DateFilter;
class MoneyFilter;
class TypesFilter;
struct sqlite3;
struct sqlite3_stmt;

// The bill table. The local default book (-1) is private, so its queries
// also match the user; any other book is shared and matched by its id alone.
// Lists leave out bills deleted locally (status 0).
//
// A bill with unsent local changes (status 0 or 2) is never overwritten by a
// server copy (status 1): the local change stays until it has been sent.
class BillDao : public BaseDao<Bill> {
public:
    static constexpr qint64 DEFAULT_BOOK_ID = -1;

    QString getTableName() const override { return QStringLiteral("user_bill"); }
    bool beforeUpdate(const Json& stored, Json& columns) const override;

    // Saves the bills in one transaction together with the categories they
    // carry (the first one met per id). False, nothing saved, on failure.
    // Server copies of bills with unsent changes are kept back (see above)
    // and named in the report.
    bool saveAll(const QList<Bill>& bills, SaveReport* report = nullptr) const;
    // The same for an action that needs every one of its bills written:
    // a bill kept back makes it write nothing and answer false.
    bool saveEvery(const QList<Bill>& bills) const;

    using BillPredicate = std::function<bool(const Bill&)>;

    // The bills of each book of the filter in the date filter's range (a
    // month filter with a config: the book's own month), the books' lists
    // one after another. `memberId` narrows shared books to one member.
    QList<Bill> listByTime(const QString& userId, const BookFilter& books, const DateFilter& date,
                           const std::optional<BookConfig>& config, const BillPredicate& filter = {},
                           bool loadCategory = true, const std::optional<QString>& memberId = std::nullopt,
                           const std::vector<OrderByCol>& order = {}) const;
    // The same rows in the same order as listByTime without a member, each
    // with its category but only with the fields the statistics read: id,
    // user, book, type, amount, status, category id, time, extra, images and
    // member name (the others keep their defaults). For figures over many
    // bills; lists that show bills read them whole.
    QList<Bill> listForStat(const QString& userId, const BookFilter& books, const DateFilter& date,
                            const std::optional<BookConfig>& config, const BillPredicate& filter = {}) const;
    // The same bills in the order listForStat and a sort by time give them
    // (newest first; of the same second, the earlier book's first), each
    // read as listForStat reads it, but without its category and handed to
    // `take` one at a time: the record handed over is reused for the next
    // bill, and no list is kept. False when a row must be read whole or a
    // read fails: the caller then drops what it was handed and takes
    // listForStat's road.
    bool forEachStatBill(const QString& userId, const BookFilter& books, const DateFilter& date,
                         const std::optional<BookConfig>& config, const BillPredicate& filter,
                         const std::function<void(const Bill&)>& take) const;

    // forEachStatBill's reading, a number of bills at a time, so a long
    // period can be read in several turns of the event loop. Its statements
    // stay open between reads: finish with it soon (drop it to stop).
    class StatBillCursor {
    public:
        enum class Step { More, Done, Failed };
        ~StatBillCursor();
        // Hands up to `count` more bills to `take` (as forEachStatBill).
        // Failed: as forEachStatBill's false; the cursor is then spent.
        Step read(qint64 count, const std::function<void(const Bill&)>& take);

    private:
        friend class BillDao;
        explicit StatBillCursor(std::shared_ptr<void> state) : _state(std::move(state)) {}
        // The books' statements and their current rows (BillDao.cpp).
        std::shared_ptr<void> _state;
    };
    // The cursor over those bills; null where forEachStatBill would answer
    // false before handing over any bill.
    std::unique_ptr<StatBillCursor> openStatBills(const QString& userId, const BookFilter& books,
                                                  const DateFilter& date, const std::optional<BookConfig>& config,
                                                  const BillPredicate& filter) const;
    // The bills of listByTime (without a member) that `rule` keeps, in its
    // order, with their categories. The rule may read only a bill's type,
    // amount and extra record: the period is read for those alone, and only
    // the kept bills are read whole. With `type`, only the bills of that type
    // are read (the types other than spending and income through their
    // index).
    QList<Bill> listKept(const QString& userId, const BookFilter& books, const DateFilter& date,
                         const std::optional<BookConfig>& config, const BillPredicate& rule,
                         std::optional<qint64> type = std::nullopt) const;
    // Calendar ranges: the filter's own first and last second.
    QList<Bill> listByDay(const QString& userId, const DateFilter& date, const BookFilter& books,
                          bool loadCategory = true) const;
    // The book's month, by its own month start.
    QList<Bill> listByMonth(const QString& userId, const Book& book, const DateFilter& date,
                            bool loadCategory = true) const;
    QList<Bill> listByMember(const QString& userId, const QString& memberId, const DateFilter& date,
                             const BookFilter& books) const;
    // The category's bills, newest first, then with `withChildren` each
    // child category's bills in the order of the children. On the default
    // book the user's bills of the category in any book.
    QList<Bill> listByCategory(const QString& userId, qint64 bookId, qint64 cateId, const DateFilter& date,
                               const std::optional<BookConfig>& config, bool withChildren) const;
    // The bills of one book in [start, end] (both ends included), newest
    // first unless `order` says otherwise; `memberId` narrows a shared book
    // to one member's bills.
    QList<Bill> listByRange(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                            const std::function<bool(const Bill&)>& filter = {}, bool loadCategory = true,
                            const std::optional<QString>& memberId = std::nullopt,
                            const std::vector<OrderByCol>& order = {}) const;
    QList<Bill> listByAsset(const QString& userId, qint64 assetId) const;
    QList<Bill> listByPackId(const QString& userId, qint64 packId) const;
    // Everything of the user not yet synchronised, newest first. Bills made
    // while signed out (user "") are listed for "" only: they go to an
    // account only once its user adopted them (adoptSignedOutBills).
    QList<Bill> listUnSync(const QString& userId) const;
    // The part of listUnSync after the bill `after` (from the start without
    // one), at most `limit` bills: a long list read slice by slice. Listed by
    // status, then id, so that slices neither overlap nor leave gaps while
    // bills are saved between them.
    QList<Bill> listUnSyncSlice(const QString& userId, const std::optional<Bill>& after, int limit) const;
    // Whether listUnSync would list anything; reads one index entry at most.
    bool hasUnSync(const QString& userId) const;
    // How many bills of the book listUnSync would list.
    int countUnSync(const QString& userId, qint64 bookId) const;
    // How many rows listUnSync would list.
    int countUnSync(const QString& userId) const;
    // The same, of one status (Bill::STATUS_CHANGED or STATUS_DELETED).
    qsizetype countUnSyncWithStatus(const QString& userId, qint64 status) const;
    // The categories of the user's unsent changed bills (status 2), each once.
    QList<qint64> unsentCategoryIds(const QString& userId) const;
    // The accounts the user's unsent bills (changed or deleted) name as
    // their account, "from" or "to" account, each once: read through the
    // index of unsent bills, so it costs what the unsent bills cost.
    QSet<qint64> unsentAccountIds(const QString& userId) const;
    // Those of the bills that are the user's and unsent (every one that
    // could not be read counts as unsent).
    QSet<qint64> unsentAmong(const QString& userId, const QList<qint64>& billIds) const;
    // How many bills were recorded on this device while signed out and not
    // deleted since (status 2).
    int countSignedOutBills() const;
    // Those bills, each row as stored (by id): what the user is asked about.
    QHash<qint64, Json> listSignedOutBills() const;
    // Files the counted bills of no account under the user, in one
    // transaction, so that they are the user's own: shown in the user's
    // default book and sent with the user's next sync. Only rows still
    // exactly as counted go: a bill added, changed or deleted since stays
    // of no account. The number of bills adopted; nothing when the write
    // failed (then none is).
    std::optional<int> adoptSignedOutBills(const QString& userId, const QHash<qint64, Json>& counted) const;
    // Whether the book holds a bill that its lists show (on the default book,
    // of the user).
    bool hasBills(const QString& userId, qint64 bookId) const;
    // The synchronised reimbursable bills of a book, reimbursed or not.
    QList<Bill> loadBaoxiao(const QString& userId, qint64 bookId, bool reimbursed) const;

    std::optional<Bill> findById(const Json& id, bool withCategory = false) const;
    // The bill's row unless it is gone or marked deleted: what an edit or a
    // deletion acts on, read inside its transaction, never a screen's copy.
    std::optional<Bill> findLive(qint64 id, bool withCategory = false) const;
    // The account of the user's latest synchronised bill of the category up
    // to now, or -1.
    qint64 findLastBillByCategory(const QString& userId, const Category& category) const;
    // The latest synchronised bill of the book in [dayStart, dayStart + 86400).
    std::optional<Bill> findLastBillOfDay(const QString& userId, qint64 bookId, qint64 dayStart) const;
    // The same in the current book.
    std::optional<Bill> findLastBillOfDay(const QString& userId, qint64 dayStart) const;

    // Bills of one book (the filter's first, else the default book) whose
    // remark contains the text, whose category name contains it, or whose
    // amount equals it read as an amount; the text is matched literally.
    // Newest first. Without text, nothing.
    QList<Bill> search(const QString& userId, const QString& text, const DateFilter& date, const MoneyFilter* money,
                       const TypesFilter* types, const BookFilter* books) const;

    // Replaces the synchronised bills of a book's range by the server's list
    // in one transaction; local changes not yet sent stay. False on failure.
    bool saveRangeBillList(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                           const QList<Bill>& bills) const;
    // The same work in parts, for a month too large for one turn of the
    // event loop (month_store). First, part by part, each in one
    // transaction: the bills' synchronised rows, wherever they lie, become
    // the server's copies and new bills are inserted, with the categories
    // they carry; rows with unsent changes stay as they are. False, nothing
    // of the part saved, on failure. Like removeRangeExcept and
    // saveSyncResult, committed without a disk sync (what the server can give
    // again: DbTransaction::Durability::Replayable).
    bool saveServerCopies(const QList<Bill>& bills) const;
    // Last, in one transaction: the book's synchronised bills in [start, end]
    // (of the user in the default book) whose ids are not in `keep` are
    // deleted, the ones the server's month no longer holds. False on failure.
    bool removeRangeExcept(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                           const QSet<qint64>& keep) const;
    bool clearRange(const QString& userId, qint64 bookId, qint64 start, qint64 end) const;
    // saveRangeBillList for the logged-in user and the current book, over the
    // range of the date filter (a month filter with a config: the book's own
    // month).
    bool saveMonthBillList(const QList<Bill>& bills, const DateFilter& date,
                           const std::optional<BookConfig>& config) const;
    // Deletes the synchronised bills of the book in the filter's range.
    bool clearMonthBillList(const QString& userId, qint64 bookId, const DateFilter& date,
                            const std::optional<BookConfig>& config) const;
    // Deletes the synchronised bills of each book of the filter in
    // [start of the first day, end of the last day], only those of the
    // chosen members when any are chosen. A failed book is printed and the
    // next one tried; false when any failed.
    bool clear(const QString& userId, const DateFilter& date, const BookFilter& books,
               const BookMemberFilter* members) const;
    // Applies the server's acknowledgement: new and updated ids that are
    // stored become synchronised, deleted ids are removed unless their row
    // holds unsent changes (status 2). One transaction, a few statements
    // per few hundred ids.
    // With `sent` (the bills that went out, by id) a new or updated id
    // becomes synchronised only when it went out and its row is still
    // exactly what was sent: a bill changed or deleted again meanwhile keeps
    // its status and goes out with the next synchronisation.
    bool saveSyncResult(const std::optional<SyncDataSet>& set, const QHash<qint64, Bill>* sent = nullptr) const;
    // Replaces the user's stored synchronised reimbursed (or not yet
    // reimbursed) bills of a book by the given list, in one transaction:
    // with `after`, only those later than that second (what a first page
    // followed by more pages covers), else all of them. The bills named in
    // `keep` stay as they are stored. Committed without a disk sync, like
    // saveServerCopies: the next answer gives the list again.
    bool refreshBxList(const QString& userId, qint64 bookId, const QList<Bill>& bills, bool reimbursed,
                       const QSet<qint64>& keep = {}, std::optional<qint64> after = std::nullopt) const;
    // Every bill of the user's book in [start, end], whatever its status.
    std::optional<int> clearBook(const QString& userId, qint64 bookId, qint64 start, qint64 end) const;
    // The same on the caller's connection `db`.
    std::optional<int> clearBookIn(QSqlDatabase& db, const QString& userId, qint64 bookId, qint64 start,
                                   qint64 end) const;
    // The same beside the window (DBProvider::writeBeside), a large book
    // taking seconds, together with the log entry that tells of it, when
    // one is given: both or neither. True when it was committed.
    static QCoro::Task<bool> clearBookBeside(QString userId, qint64 bookId, qint64 start, qint64 end,
                                             std::optional<UserLog> log);
    // The bills of a deleted import pack; nothing for pack ids below 1.
    bool deleteImportList(const QString& userId, qint64 packId) const;

    // Rows as bills, each carrying its category when asked (looked up once
    // per category id per call).
    QList<Bill> _listFromDB(const std::vector<Json>& rows, bool loadCategory,
                            const std::function<bool(const Bill&)>& filter = {}) const;

private:
    // The matching rows (whole "where" terms) as bills, read straight from
    // the statement; the rows' JSON road (listRows and _listFromDB) serves
    // any row whose cells are not of the kinds the table holds.
    QList<Bill> _listBills(const QStringList& terms, const QVariantList& args, const std::vector<OrderByCol>& order,
                           bool loadCategory, const std::function<bool(const Bill&)>& filter = {},
                           int limit = 0) const;
    // The same, appended to `out`. Without a limit and with countFirst the
    // list first grows to a count of the matching rows (cheap where the
    // index answers the terms); without countFirst it grows as rows come,
    // unless the caller made room.
    void _appendBills(QList<Bill>& out, const QStringList& terms, const QVariantList& args,
                      const std::vector<OrderByCol>& order, bool loadCategory,
                      const std::function<bool(const Bill&)>& filter = {}, int limit = 0,
                      bool countFirst = true) const;
    // The statement the lists read the matching rows with (all columns
    // unless `select` names others, in the order given), its values bound;
    // null when it cannot run.
    sqlite3_stmt* _prepareBills(sqlite3* handle, const QStringList& terms, const QVariantList& args,
                                const std::vector<OrderByCol>& order, int limit,
                                const char* select = "SELECT * FROM ") const;
    // listForStat's reading of one book's rows, appended to `out`; false,
    // with `out` as it was, when a row must take the full road.
    bool _appendStatBills(QList<Bill>& out, const QStringList& terms, const QVariantList& args,
                          const BillPredicate& filter) const;
    // The ids of the rows matching the terms that `rule` keeps, newest
    // first, each row read for its type, amount and extra record alone,
    // appended to `ids`; false, with `ids` as it was, when a row must be
    // read whole.
    bool _keptIds(const QStringList& terms, const QVariantList& args, const BillPredicate& rule,
                  QVariantList& ids) const;
    // The statement of the statistics' narrow reading of the rows matching
    // the terms, newest first, its values bound; null when it cannot run.
    sqlite3_stmt* _prepareStatRows(const QStringList& terms, const QVariantList& args) const;
    // Whether a bill row holds a cell of a kind the bill reader refuses in a
    // column the statistics do not read (true when that cannot be known).
    bool _hasOddCells(sqlite3* handle) const;
    // How many rows match the terms (0 when that cannot be told).
    qsizetype _countBills(const QStringList& terms, const QVariantList& args) const;
    // Room for a list of the rows matching the terms: at least their number,
    // told by the index alone where the terms allow (0 when it cannot be told).
    qsizetype _roomFor(const QStringList& terms, const QVariantList& args) const;
    // The terms of one book's bills in [start, end].
    static void _rangeTerms(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                            const std::optional<QString>& memberId, QStringList& terms, QVariantList& args);
    // Attaches the category of each bill from `first` on (all of them read
    // at once).
    void _attachCategories(QList<Bill>& bills, qsizetype first = 0) const;
    QList<Bill> _query(const QString& where, const QVariantList& args, bool loadCategory,
                       const std::vector<OrderByCol>& order = {{QStringLiteral("time"), false}}, int limit = 0) const;
    bool _clearRangeIn(const QString& userId, qint64 bookId, qint64 start, qint64 end) const;
    // saveSyncResult's two parts, inside its transaction.
    bool _markSynced(QSqlDatabase& db, const std::vector<Json>& ids, const QHash<qint64, Bill>* sent) const;
    bool _removeDeleted(QSqlDatabase& db, const std::vector<Json>& ids) const;
    QList<Bill> _listByCategory(const QString& userId, qint64 bookId, qint64 cateId, qint64 start,
                                qint64 end) const;
    QList<qint64> _searchCategoryIds(const QString& userId, qint64 bookId, const QString& pattern) const;
};
