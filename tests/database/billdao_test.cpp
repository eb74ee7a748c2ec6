#include "DbTestSupport.h"

#include "bean/filter/BookFilter.h"
#include "core/Clock.h"
#include "bean/filter/DateFilter.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "utils/memory/heap_pages.h"

#include "core/database/DBProvider.h"
#include "core/database/SqlExec.h"

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <sys/resource.h>
#include <tuple>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

Bill bill(qint64 id, const char* user, qint64 book, qint64 time, qint64 status = 1, qint64 type = 0,
          const char* remark = "") {
    return *Bill::fromJson(Json{{"id", id}, {"userid", user}, {"bookid", book}, {"type", type}, {"money", 10},
                                {"status", status}, {"time", time}, {"remark", remark}, {"cateid", 3}});
}

QList<qint64> billIds(const QList<Bill>& list) {
    QList<qint64> out;
    for (const auto& b : list) out << b.id;
    return out;
}

class BillDaoTest : public DbTest {
protected:
    BillDao dao;
};

TEST_F(BillDaoTest, ListsAreScopedByBookAndLeaveOutDeletedBills) {
    ASSERT_TRUE(dao.saveAll({bill(1, "A", -1, 100), bill(2, "B", -1, 110), bill(3, "A", 7, 120),
                             bill(4, "B", 7, 130), bill(5, "A", -1, 140, 0), bill(6, "A", -1, 150, 2),
                             bill(7, "A", 8, 160)}));
    EXPECT_EQ(billIds(dao.listByRange("A", -1, 0, 1000)), QList<qint64>({6, 1}));
    EXPECT_EQ(billIds(dao.listByRange("A", 7, 0, 1000)), QList<qint64>({4, 3}));
    EXPECT_EQ(billIds(dao.listByRange("A", 7, 0, 1000, {}, true, QString("B"))), QList<qint64>({4}));
    // Both ends of a range belong to it.
    EXPECT_EQ(billIds(dao.listByRange("A", 7, 120, 130)), QList<qint64>({4, 3}));
    EXPECT_EQ(billIds(dao.listByRange("A", 7, 121, 129)), QList<qint64>());
    EXPECT_EQ(billIds(dao.listUnSync("A")), QList<qint64>({6, 5}));
}

TEST_F(BillDaoTest, ListsOfHundredsOfBillsKeepEveryBillInOrder) {
    // Long enough that the list's room is made present ahead of the reading.
    QList<Bill> bills;
    QList<qint64> own, shared;
    for (qint64 i = 1; i <= 800; ++i) {
        const qint64 book = i % 2 ? -1 : 7;
        bills << bill(i, "A", book, 1000 + i, 1, 0, "r");
        (book == -1 ? own : shared).prepend(i);
    }
    ASSERT_TRUE(dao.saveAll(bills));
    DateFilter range;
    range.setTimeRangeFilter(QDateTime::fromSecsSinceEpoch(0), QDateTime::fromSecsSinceEpoch(5000), false);
    EXPECT_EQ(billIds(dao.listByTime("A", BookFilter(Book(-1, QStringLiteral("A"))), range, std::nullopt)), own);
    BookFilter both(Book(-1, QStringLiteral("A")));
    both.addBook(Book(7, QStringLiteral("A")));
    const QList<Bill> read = dao.listByTime("A", both, range, std::nullopt);
    EXPECT_EQ(billIds(read), own + shared) << "each book in its own order, one after the other";
    EXPECT_EQ(read.last().remark, QStringLiteral("r"));
    EXPECT_EQ(dao.listForStat("A", both, range, std::nullopt).size(), 800);
}

// A list above 32 MiB was made by glibc from fresh pages of the kernel and
// given back when it went, so every read of it faulted each page in again.
// The second read of such a list finds its memory present.
TEST_F(BillDaoTest, AListAboveThirtyTwoMebibytesIsReadAgainWithoutFreshPages) {
    if (!heap_pages::glibcHeapInPlace()) GTEST_SKIP() << "the heap is not glibc's (a sanitizer's?)";
    constexpr qint64 kBills = 40000;  // some 37 MB of records
    static_assert(kBills * qint64(sizeof(Bill)) > 32 * 1024 * 1024);
    QList<Bill> bills;
    for (qint64 i = 1; i <= kBills; ++i) bills << bill(i, "A", i % 2 ? -1 : 7, 1000 + i, 1, 0, "lunch");
    ASSERT_TRUE(dao.saveAll(bills));
    bills.clear();
#ifdef __GLIBC__
    malloc_trim(0);  // what the save left free goes back: the reads start as in a fresh program
#endif
    BookFilter both(Book(-1, QStringLiteral("A")));
    both.addBook(Book(7, QStringLiteral("A")));
    DateFilter range;
    range.setTimeRangeFilter(QDateTime::fromSecsSinceEpoch(0), QDateTime::fromSecsSinceEpoch(kBills + 2000), false);
    const auto faults = [] {
        rusage use{};
        getrusage(RUSAGE_THREAD, &use);
        return use.ru_minflt;
    };
    EXPECT_EQ(dao.listByTime("A", both, range, std::nullopt).size(), kBills);
    const long before = faults();
    EXPECT_EQ(dao.listByTime("A", both, range, std::nullopt).size(), kBills);
    // The list alone is over 9,000 pages.
    EXPECT_LT(faults() - before, 1000);
}

TEST_F(BillDaoTest, UnsentBillsOfTheUserOnlyAndThoseOfNoAccountWhileSignedOut) {
    EXPECT_FALSE(dao.hasUnSync("A"));
    ASSERT_TRUE(dao.saveAll({bill(1, "A", -1, 100), bill(2, "B", -1, 110, 2)}));
    EXPECT_FALSE(dao.hasUnSync("A"));  // synced, or another user's
    EXPECT_TRUE(dao.hasUnSync("B"));
    EXPECT_EQ(dao.countUnSync("B"), 1);
    // Bills of no account are nobody's to send until a user adopts them.
    ASSERT_TRUE(dao.saveAll({bill(3, "", 7, 120, 0), bill(4, "", -1, 130, 2), bill(5, "", -1, 140, 1)}));
    EXPECT_FALSE(dao.hasUnSync("A"));
    EXPECT_EQ(billIds(dao.listUnSync("B")), QList<qint64>({2}));
    EXPECT_EQ(billIds(dao.listUnSync("")), QList<qint64>({4, 3})) << "signed out, the device's own";
    EXPECT_EQ(dao.countUnSync(""), 2);
}

// The user is asked about the bills counted; only those go to the account,
// and only as they were when counted.
TEST_F(BillDaoTest, AdoptingFilesExactlyTheCountedSignedOutBillsUnderTheUser) {
    ASSERT_TRUE(dao.saveAll({bill(1, "", -1, 100, 2), bill(2, "", -1, 110, 0), bill(3, "", -1, 120, 1),
                             bill(4, "B", -1, 130, 2), bill(5, "", -1, 140, 2), bill(6, "", -1, 150, 2)}));
    EXPECT_EQ(dao.countSignedOutBills(), 3) << "the recorded ones a user would see";
    const QHash<qint64, Json> counted = dao.listSignedOutBills();
    EXPECT_EQ(QSet<qint64>(counted.keyBegin(), counted.keyEnd()), QSet<qint64>({1, 5, 6}));

    // While the question is open: one more recorded, one changed, one deleted.
    ASSERT_TRUE(dao.saveAll({bill(7, "", -1, 160, 2), bill(5, "", -1, 140, 2, 0, "changed"), bill(6, "", -1, 150, 0)}));
    EXPECT_EQ(dao.adoptSignedOutBills("A", counted), std::optional<int>(1));
    EXPECT_EQ(billIds(dao.listUnSync("A")), QList<qint64>({1}));
    for (const qint64 id : {2, 3, 5, 6, 7}) EXPECT_EQ(dao.findById(Json(id))->userid, QString("")) << id;
    EXPECT_EQ(dao.findById(Json(4))->userid, QString("B"));
    EXPECT_EQ(dao.countSignedOutBills(), 2) << "asked about at the next sign-in";
    EXPECT_EQ(billIds(dao.listByRange("A", -1, 0, 1000)), QList<qint64>({1})) << "in the user's default book";
    EXPECT_EQ(dao.adoptSignedOutBills("A", counted), std::optional<int>(0)) << "nothing twice";
}

// The adoption is a write like any other: a ledger whose pages prove
// damaged is not written to, though its bills could be read and counted.
TEST_F(BillDaoTest, AdoptingChecksTheLedgersPagesBeforeWriting) {
    QList<Bill> bills;
    for (qint64 i = 1; i <= 300; ++i) bills << bill(i, "", -1, 1000 + i, 2, 0, "a remark long enough for many pages");
    ASSERT_TRUE(dao.saveAll(bills));
    auto& db = openDb();
    const qint64 root =
        sqlexec::scalar(db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='user_bill_book_time'"))
            .value_or(QVariant())
            .toLongLong();
    ASSERT_GT(root, 1);
    DBProvider::resetForTests();  // closes: the log goes into the file
    QFile file(dbPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray data = file.readAll();
    file.close();
    // An index page the count does not read.
    const qsizetype page = 4096 * qsizetype(root - 1);
    ASSERT_GT(data.size(), page + 4096);
    for (qsizetype i = page; i < page + 4096; ++i) data[i] = char(0xA5);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
    file.close();

    ASSERT_NE(DBProvider::db().database(), nullptr);
    ASSERT_FALSE(DBProvider::db().isVerified());
    const QHash<qint64, Json> counted = dao.listSignedOutBills();
    ASSERT_EQ(counted.size(), 300);
    EXPECT_EQ(dao.adoptSignedOutBills("A", counted), std::nullopt);
    EXPECT_EQ(DBProvider::db().trouble(), DBProvider::Trouble::Damaged);
    DBProvider::resetForTests();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), data) << "not a byte written";
}

TEST_F(BillDaoTest, ServerListKeepsUnsentLocalChanges) {
    ASSERT_TRUE(dao.saveAll({bill(1, "A", -1, 100, 1, 0, "old"), bill(2, "A", -1, 200, 2, 0, "edited here"),
                             bill(3, "A", -1, 300, 0), bill(4, "A", -1, 301, 1), bill(5, "B", -1, 200, 1)}));
    // The server's copy of the range: bill 1 changed, 2 and 3 in their old
    // form, 4 gone (deleted on another device).
    ASSERT_TRUE(dao.saveRangeBillList("A", -1, 100, 301,
                                      {bill(1, "A", -1, 100, 1, 0, "server"), bill(2, "A", -1, 200, 1, 0, "stale"),
                                       bill(3, "A", -1, 300, 1)}));
    EXPECT_EQ(dao.findById(1)->remark, "server");
    EXPECT_EQ(dao.findById(2)->remark, "edited here");
    EXPECT_EQ(dao.findById(2)->status, 2);
    EXPECT_EQ(dao.findById(3)->status, 0);
    EXPECT_FALSE(dao.exist(4));
    EXPECT_TRUE(dao.exist(5));  // another user's bill of the default book
    // A local save still overwrites.
    ASSERT_TRUE(dao.saveAll({bill(2, "A", -1, 200, 2, 0, "edited again")}));
    EXPECT_EQ(dao.findById(2)->remark, "edited again");

    // The caller learns which server copies were kept back; an action that
    // needs every row written writes none of them.
    RowDao::SaveReport report;
    ASSERT_TRUE(dao.saveAll({bill(1, "A", -1, 100, 1, 0, "server 2"), bill(2, "A", -1, 200, 1, 0, "stale")},
                            &report));
    EXPECT_EQ(report.keptBack, std::vector<Json>{Json(2)});
    EXPECT_EQ(dao.findById(1)->remark, "server 2");
    EXPECT_FALSE(dao.saveEvery({bill(1, "A", -1, 100, 1, 0, "server 3"), bill(2, "A", -1, 200, 1, 0, "stale")}));
    EXPECT_EQ(dao.findById(1)->remark, "server 2");
    EXPECT_EQ(dao.findById(2)->remark, "edited again");
    EXPECT_TRUE(dao.saveEvery({bill(1, "A", -1, 100, 1, 0, "server 3")}));
    EXPECT_EQ(dao.findById(1)->remark, "server 3");
}

TEST_F(BillDaoTest, SyncAnswerMarksAndDeletesExactlyWhatItNames) {
    ASSERT_TRUE(dao.saveAll({bill(5, "A", -1, 1, 2), bill(7, "A", -1, 1, 2), bill(8, "A", -1, 1, 0),
                             bill(9, "A", -1, 1, 2)}));
    SyncDataSet set;
    set.newIds = std::vector<Json>{5, 6};
    set.updateIds = std::vector<Json>{7};
    set.delIds = std::vector<Json>{8, 42};
    ASSERT_TRUE(dao.saveSyncResult(set));
    EXPECT_EQ(dao.findById(5)->status, 1);
    EXPECT_FALSE(dao.exist(6));
    EXPECT_EQ(dao.findById(7)->status, 1);
    EXPECT_FALSE(dao.exist(8));
    EXPECT_EQ(dao.findById(9)->status, 2);
    EXPECT_TRUE(dao.saveSyncResult(std::nullopt));

    // A server deletion of a bill edited here and not yet sent keeps the
    // edit; a synchronised bill or one deleted here too goes.
    ASSERT_TRUE(dao.saveAll({bill(10, "A", -1, 1, 2), bill(11, "A", -1, 1, 1), bill(12, "A", -1, 1, 0)}));
    SyncDataSet deletions;
    deletions.delIds = std::vector<Json>{9, 10, 11, 12};
    ASSERT_TRUE(dao.saveSyncResult(deletions));
    EXPECT_EQ(dao.findById(9)->status, 2);
    EXPECT_EQ(dao.findById(10)->status, 2);
    EXPECT_FALSE(dao.exist(11));
    EXPECT_FALSE(dao.exist(12));
}

// New bills are bound straight from their fields; the rows must be the ones
// the generic road of column maps stores, cell by cell and kind by kind.
TEST_F(BillDaoTest, BulkSaveStoresTheRowsOfTheGenericRoad) {
    QList<Bill> bills;
    bills << bill(1, "A", -1, 100);
    Bill full = bill(2, "Zoë 账", 7, 200, 2, Bill::TYPE_TRANSFER, "dinner \"with\" 'quotes' \xF0\x9F\x8D\x9C");
    full.money = 1234.56;
    full.cateid.reset();
    full.descinfo = QStringLiteral("from->to");
    full.fromact = QStringLiteral("cash");
    full.targetact = QStringLiteral("card");
    full.userName = QStringLiteral("Zoë");
    full.bookName = QStringLiteral("home");
    full.images = QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
    full.packId = 9;
    full.platform = 120;
    full.assetid = 3;
    full.fromid = 4;
    full.targetid = 5;
    full.createtime = 150;
    full.updatetime = 160;
    full.setFeeOrCoupon(2.5);
    full.setFlag(BillExtra::FLAG_NOT_COUNT);
    bills << full;
    Bill bare = bill(3, "", -1, 300);
    bare.remark.reset();
    bare.money = -0.01;
    bills << bare;

    const auto rowsOf = [this] {
        auto rows = dao.listRows(std::nullopt, {}, {{QStringLiteral("id"), true}});
        return rows ? *rows : std::vector<Json>();
    };
    ASSERT_TRUE(dao.saveAll(bills));
    const auto bound = rowsOf();
    ASSERT_TRUE(dao.deleteAll());
    const BaseDao<Bill>& generic = dao;
    ASSERT_TRUE(generic.saveAll(bills));
    const auto rows = rowsOf();
    ASSERT_EQ(bound.size(), 3u);
    EXPECT_EQ(bound, rows);
    EXPECT_EQ(bound[1]["images"], rows[1]["images"]);
    EXPECT_EQ(bound[0]["extra"], "null");

    // Stored bills in the same list take the merge road: a synced server copy
    // replaces a synced row, an unsent local change is kept back, and a new
    // bill beside them is inserted.
    ASSERT_TRUE(dao.deleteAll());
    ASSERT_TRUE(dao.saveAll({bill(1, "A", -1, 100, 1, 0, "old"), bill(2, "A", -1, 100, 2, 0, "mine")}));
    RowDao::SaveReport report;
    ASSERT_TRUE(dao.saveAll({bill(1, "A", -1, 100, 1, 0, "new"), bill(2, "A", -1, 100, 1, 0, "server"),
                             bill(4, "A", -1, 100, 1, 0, "fresh"), bill(4, "A", -1, 100, 1, 0, "fresher")},
                            &report));
    EXPECT_EQ(dao.findById(1)->remark, QStringLiteral("new"));
    EXPECT_EQ(dao.findById(2)->remark, QStringLiteral("mine"));
    EXPECT_EQ(dao.findById(4)->remark, QStringLiteral("fresher"));
    ASSERT_EQ(report.keptBack.size(), 1u);
    EXPECT_EQ(report.keptBack[0], 2);
}

TEST_F(BillDaoTest, CategoriesTravelWithTheBills) {
    Bill a = bill(1, "A", -1, 1), b = bill(2, "A", -1, 2);
    a.category = *Category::fromJson(Json{{"id", 3}, {"name", "first"}, {"type", 0}});
    b.category = *Category::fromJson(Json{{"id", 3}, {"name", "second"}, {"type", 0}});
    ASSERT_TRUE(dao.saveAll({a, b}));
    EXPECT_EQ(CategoryDao().findById(3)->name, "first");
    const auto list = dao.listByRange("A", -1, 0, 10);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].category->name, "first");
    EXPECT_EQ(dao.findById(1, true)->category->name, "first");
    EXPECT_FALSE(dao.findById(1)->category.has_value());
}

TEST_F(BillDaoTest, ReimbursementAndImportDeletes) {
    Bill done = bill(1, "A", -1, 1, 1, 5), open = bill(2, "A", -1, 2, 1, 5), local = bill(3, "A", -1, 3, 2, 5);
    done.markBaoxiao(nullptr, std::nullopt, std::nullopt);
    local.markBaoxiao(nullptr, std::nullopt, std::nullopt);
    ASSERT_TRUE(dao.saveAll({done, open, local}));
    EXPECT_EQ(billIds(dao.loadBaoxiao("A", -1, true)), QList<qint64>({1}));
    EXPECT_EQ(billIds(dao.loadBaoxiao("A", -1, false)), QList<qint64>({2}));
    ASSERT_TRUE(dao.refreshBxList("A", -1, {}, true));
    EXPECT_FALSE(dao.exist(1));
    EXPECT_TRUE(dao.exist(2));
    EXPECT_TRUE(dao.exist(3));

    Bill packed = bill(10, "A", -1, 1);
    packed.packId = 4;
    ASSERT_TRUE(dao.saveAll({packed}));
    EXPECT_TRUE(dao.deleteImportList("A", -1));
    EXPECT_TRUE(dao.exist(10));
    EXPECT_TRUE(dao.deleteImportList("A", 4));
    EXPECT_FALSE(dao.exist(10));
    EXPECT_EQ(dao.clearBook("A", -1, 0, 10), 2);
}

}  // namespace

// The statistics' reading against the whole one: the same rows in the same
// order with the same read fields, and a row with a cell of an odd kind
// (written by another tool) decided on by the whole road in either.
TEST_F(BillDaoTest, StatisticsReadingKeepsTheRowsAndFieldsOfTheWholeReading) {
    ASSERT_TRUE(CategoryDao().saveAll({*Category::fromJson(Json{{"id", 3}, {"name", "food"}, {"type", 0}})}));
    Bill foreign = bill(1, "A", -1, 100, 1, 0, "dinner");
    foreign.setFeeOrCoupon(2);
    foreign.setCurrencyExtra(CurrencyExtra::fromJson(
        Json{{"ss", "USD"}, {"sv", 10}, {"ts", "USD"}, {"tv", 10}, {"bs", "CNY"}, {"bv", 72.5}}));
    foreign.images = QStringList{QStringLiteral("a.jpg")};
    foreign.userName = QStringLiteral("Alice");
    Bill uncategorised = bill(2, "A", -1, 100, 2, 1);
    uncategorised.cateid.reset();
    Bill lostCategory = bill(3, "B", 7, 130);
    lostCategory.cateid = 99;
    ASSERT_TRUE(dao.saveAll({foreign, uncategorised, lostCategory, bill(4, "B", 7, 120, 0), bill(5, "A", -1, 90),
                             bill(6, "A", 7, 140), bill(7, "B", -1, 100), bill(8, "A", -1, 900000)}));
    BookFilter books(Book(-1, QStringLiteral("A")));
    books.addBook(Book(7, QStringLiteral("A")));
    DateFilter range;
    range.setTimeRangeFilter(QDateTime::fromSecsSinceEpoch(0), QDateTime::fromSecsSinceEpoch(300), false);

    const auto sameFields = [](const QList<Bill>& narrow, const QList<Bill>& whole, bool withCategory) {
        ASSERT_EQ(billIds(narrow), billIds(whole));
        for (qsizetype i = 0; i < whole.size(); ++i) {
            const Bill& w = whole[i];
            const Bill& n = narrow[i];
            SCOPED_TRACE(w.id);
            EXPECT_EQ(n.userid, w.userid);
            EXPECT_EQ(n.bookId, w.bookId);
            EXPECT_EQ(n.type, w.type);
            EXPECT_EQ(n.money, w.money);
            EXPECT_EQ(n.status, w.status);
            EXPECT_EQ(n.cateid, w.cateid);
            EXPECT_EQ(n.time, w.time);
            EXPECT_EQ(convert_to_json(n.extra, false), convert_to_json(w.extra, false));
            EXPECT_EQ(n.images, w.images);
            EXPECT_EQ(n.userName, w.userName);
            if (withCategory) {
                EXPECT_EQ(convert_to_json(n.category, false), convert_to_json(w.category, false));
            }
        }
    };
    // The bills handed over one at a time (into one reused record) are
    // those of the list sorted by time, field for field.
    const auto streamed = [&](const BillDao::BillPredicate& keep) {
        QList<Bill> handed;
        const bool read = dao.forEachStatBill("A", books, range, std::nullopt, keep,
                                              [&handed](const Bill& b) { handed << b; });
        EXPECT_TRUE(read);
        return handed;
    };
    const auto expectSame = [&](const BillDao::BillPredicate& keep) {
        const QList<Bill> whole = dao.listByTime("A", books, range, std::nullopt, keep);
        sameFields(dao.listForStat("A", books, range, std::nullopt, keep), whole, true);
        QList<Bill> sorted = whole;
        Bill::sortByTime(sorted);
        sameFields(streamed(keep), sorted, false);
    };
    expectSame({});
    expectSame([](const Bill& b) { return b.userid == QStringLiteral("B"); });
    EXPECT_EQ(billIds(dao.listForStat("A", books, range, std::nullopt)), QList<qint64>({2, 1, 5, 6, 3}));
    const QList<Bill> read = dao.listForStat("A", books, range, std::nullopt);
    EXPECT_EQ(read[1].category->name, QStringLiteral("food"));
    EXPECT_FALSE(read[0].category.has_value());
    EXPECT_FALSE(read[4].category.has_value());

    // Text where a number belongs, a blob where text belongs: kept by the
    // record reader; text where an account id belongs: no record.
    QSqlDatabase& db = openDb();
    for (const char* sql : {"INSERT INTO user_bill (id, userid, bookid, type, money, status, time, createtime) "
                            "VALUES (20, 'A', 7, 0, 5, 1, 125, 'soon')",
                            "INSERT INTO user_bill (id, userid, bookid, type, money, status, time, remark) "
                            "VALUES (21, 'A', -1, 0, 5, 1, 125, x'00ff')",
                            "INSERT INTO user_bill (id, userid, bookid, type, money, status, time, assetid) "
                            "VALUES (22, 'A', 7, 0, 5, 1, 125, 'cash')"}) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QString::fromLatin1(sql))) << sql;
    }
    // The record reader decides on such rows: the one-at-a-time reading
    // gives up, and its caller takes the list road.
    EXPECT_FALSE(dao.forEachStatBill("A", books, range, std::nullopt, {}, [](const Bill&) {}));
    const QList<Bill> whole = dao.listByTime("A", books, range, std::nullopt);
    sameFields(dao.listForStat("A", books, range, std::nullopt), whole, true);
    EXPECT_EQ(billIds(dao.listForStat("A", books, range, std::nullopt)), QList<qint64>({21, 2, 1, 5, 6, 3, 20}));
}

namespace {

// The ids the statement gives, in its order (the lists' statements as they
// were written before their indexes: the oracle of what each list holds).
QList<qint64> idsOfStatement(QSqlDatabase& db, const QString& sql, const QVariantList& args) {
    QSqlQuery q(db);
    EXPECT_TRUE(q.prepare(sql)) << sql.toStdString();
    for (const QVariant& a : args) q.addBindValue(a);
    EXPECT_TRUE(q.exec()) << sql.toStdString();
    QList<qint64> out;
    while (q.next()) out << q.value(0).toLongLong();
    return out;
}

struct Row {
    qint64 id;
    const char* user;
    qint64 book, type, status, time, cate, asset, from, target, pack;
    const char* extra;
};

void insertRows(QSqlDatabase& db, std::initializer_list<Row> rows) {
    for (const Row& r : rows) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO user_bill (id, userid, bookid, type, money, status, time, cateid, assetid, fromid, targetid, "
            "packid, extra) VALUES (?, ?, ?, ?, 10, ?, ?, ?, ?, ?, ?, ?, ?)")));
        for (const QVariant& v : QVariantList{r.id, QString::fromLatin1(r.user), r.book, r.type, r.status, r.time,
                                              r.cate, r.asset, r.from, r.target, r.pack,
                                              r.extra ? QVariant(QString::fromUtf8(r.extra)) : QVariant()})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << r.id;
    }
}

}  // namespace

// The lists that read through the indexes of kinds, accounts, packs and
// categories hold the bills their plain statements held, in the same order:
// other users' bills with the same account, pack or category, the signed-out
// user's, deleted and unsent ones, "no account" and "no pack", and a
// category whose latest bill lies in another book or was recorded signed out.
TEST_F(BillDaoTest, ListsThroughTheNewIndexesHoldWhatTheirStatementsHeld) {
    QSqlDatabase& db = openDb();
    insertRows(db, {
                       {1, "A", -1, 0, 1, 100, 3, 5, -1, -1, -1, nullptr},
                       {2, "A", -1, 2, 1, 110, 0, -1, 5, 6, -1, nullptr},
                       {3, "A", 7, 3, 2, 120, 0, -1, 6, 5, -1, nullptr},
                       {4, "B", -1, 0, 1, 130, 3, 5, -1, -1, 77, nullptr},
                       {5, "A", -1, 6, 0, 140, 0, 5, -1, 6, 77, nullptr},
                       {6, "A", -1, 10, 1, 150, 0, 6, 5, -1, 77, nullptr},
                       {7, "A", 7, 0, 1, 160, 3, 6, -1, -1, 77, nullptr},
                       {8, "", -1, 0, 1, 170, 3, 7, -1, -1, 78, nullptr},
                       {9, "A", -1, 1, 1, 180, 4, 5, -1, -1, 0, nullptr},
                       {10, "A", -1, 0, 1, 190, 3, -1, -1, -1, -1, nullptr},
                       {11, "A", 7, 0, 1, 200, 4, 6, -1, -1, 78, nullptr},
                       {12, "", -1, 0, 1, 210, 4, 8, -1, -1, -1, nullptr},
                       {13, "A", -1, 0, 2, 220, 4, 9, -1, -1, -1, nullptr},
                       {14, "A", -1, 0, 1, 4102444800, 4, 10, -1, -1, -1, nullptr},
                   });
    const QString byAccount = QStringLiteral(
        "SELECT id FROM user_bill WHERE userid=? AND (assetid=? OR fromid=? OR targetid=?) AND status!=0 "
        "ORDER BY time DESC");
    for (const qint64 account : {5, 6, 7, -1, 99}) {
        SCOPED_TRACE(account);
        EXPECT_EQ(billIds(dao.listByAsset("A", account)),
                  idsOfStatement(db, byAccount, {QStringLiteral("A"), account, account, account}));
    }
    const QString byPack =
        QStringLiteral("SELECT id FROM user_bill WHERE userid=? AND packid=? AND status!=0 ORDER BY time DESC");
    for (const qint64 pack : {77, 78, 0, -1}) {
        SCOPED_TRACE(pack);
        EXPECT_EQ(billIds(dao.listByPackId("A", pack)), idsOfStatement(db, byPack, {QStringLiteral("A"), pack}));
    }
    // The latest synchronised bill of the category in the book, of the user
    // or recorded signed out, up to now.
    const QString lastOf = QStringLiteral(
        "SELECT assetid FROM user_bill WHERE (userid=? or userid='') AND bookid=? AND cateid=? AND status=1 AND "
        "time<=? ORDER BY time DESC LIMIT 1");
    for (const auto& [user, book, category] :
         std::initializer_list<std::tuple<const char*, qint64, qint64>>{
             {"A", -1, 3}, {"A", -1, 4}, {"A", 7, 3}, {"A", 7, 4}, {"", -1, 3}, {"B", -1, 3}, {"A", -1, 99}}) {
        SCOPED_TRACE(std::to_string(book) + "/" + std::to_string(category) + "/" + user);
        Category c;
        c.id = category;
        c.bookId = book;
        const QList<qint64> expected =
            idsOfStatement(db, lastOf, {QString::fromLatin1(user), book, category, Clock::nowMs() / 1000});
        EXPECT_EQ(dao.findLastBillByCategory(QString::fromLatin1(user), c), expected.isEmpty() ? -1 : expected[0]);
    }
    // An import batch goes with the user's bills of it only.
    ASSERT_TRUE(dao.deleteImportList("A", 77));
    EXPECT_EQ(idsOfStatement(db, QStringLiteral("SELECT id FROM user_bill WHERE packid=77 ORDER BY id"), {}),
              QList<qint64>({4}));
}

// The statistics' sheets: the bills of a type, or that a rule on a bill's
// amount and extra record keeps, read through listKept, are those the whole
// reading keeps, in its order and with the same fields, also where a row
// holds a cell of an odd kind or an extra record the reader refuses.
TEST_F(BillDaoTest, SheetsListTheBillsTheWholeReadingKeeps) {
    ASSERT_TRUE(CategoryDao().saveAll({*Category::fromJson(Json{{"id", 3}, {"name", "food"}, {"type", 0}})}));
    QSqlDatabase& db = openDb();
    insertRows(db, {
                       {1, "A", -1, 2, 1, 100, 0, -1, 5, 6, -1, R"({"transfee":2.5})"},
                       {2, "A", -1, 0, 1, 110, 3, 5, -1, -1, -1, R"({"transfee":-3,"flag":1})"},
                       {3, "A", -1, 20, 1, 120, 0, 5, -1, -1, -1, R"({"refundsid":2})"},
                       {4, "A", -1, 0, 1, 130, 3, 5, -1, -1, -1, R"({"rfds":{"3":12.5}})"},
                       {5, "A", 7, 2, 1, 140, 0, -1, 5, 6, -1, R"({"transfee":1})"},
                       {6, "B", 7, 20, 2, 150, 0, 5, -1, -1, -1, R"({"flag":2})"},
                       {7, "A", -1, 2, 0, 160, 0, -1, 5, 6, -1, R"({"transfee":4})"},
                       {8, "A", -1, 0, 1, 170, 3, 5, -1, -1, -1, R"({"baoxiaoed":1.5})"},
                       {9, "A", -1, 0, 1, 180, 3, 5, -1, -1, -1, "not json"},
                       {10, "B", -1, 2, 1, 190, 0, -1, 5, 6, -1, R"({"transfee":2})"},
                       {11, "A", -1, 1, 1, 200, 3, 5, -1, -1, -1, nullptr},
                       {12, "A", -1, 2, 1, 210, 0, -1, 5, 6, -1, R"({"transfee":0.5,"flag":1})"},
                   });
    BookFilter books(Book(-1, QStringLiteral("A")));
    books.addBook(Book(7, QStringLiteral("A")));
    DateFilter range;
    range.setTimeRangeFilter(QDateTime::fromSecsSinceEpoch(0), QDateTime::fromSecsSinceEpoch(300), false);
    const auto same = [&](const BillDao::BillPredicate& rule, std::optional<qint64> type) {
        const QList<Bill> whole = dao.listByTime("A", books, range, std::nullopt, rule);
        const QList<Bill> kept = dao.listKept("A", books, range, std::nullopt, rule, type);
        ASSERT_EQ(billIds(kept), billIds(whole));
        for (qsizetype i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(kept[i].toDbJson(), whole[i].toDbJson());
            EXPECT_EQ(convert_to_json(kept[i].category, false), convert_to_json(whole[i].category, false));
        }
    };
    for (const qint64 type : {Bill::TYPE_TRANSFER, Bill::TYPE_REFUND, Bill::TYPE_SPEND, Bill::TYPE_INCOME}) {
        SCOPED_TRACE(type);
        same([type](const Bill& b) { return b.type == type; }, type);
        same([type](const Bill& b) { return b.type == type; }, std::nullopt);
    }
    const auto fee = [](const Bill& b) { return b.extra && b.extra->transfee.value_or(0) > 0; };
    const auto coupon = [](const Bill& b) { return b.extra && b.extra->transfee.value_or(0) < 0; };
    const auto flag = [](const Bill& b) { return b.extra && b.extra->flag != 0; };
    const auto refunded = [](const Bill& b) { return b.extra && b.extra->getTotalRefundMoney() > b.money; };
    for (const BillDao::BillPredicate& rule : {BillDao::BillPredicate(fee), BillDao::BillPredicate(coupon),
                                               BillDao::BillPredicate(flag), BillDao::BillPredicate(refunded)})
        same(rule, std::nullopt);
    EXPECT_EQ(billIds(dao.listKept("A", books, range, std::nullopt, fee)), QList<qint64>({12, 1, 5}));
    // A cell of a kind the narrow reading does not know (text in an amount):
    // the whole reading decides.
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO user_bill (id, userid, bookid, type, money, status, time, extra) "
                                      "VALUES (20, 'A', -1, 2, 'ten', 1, 220, '{\"transfee\":1}')")));
    same(fee, std::nullopt);
}

// The extra records that are one flat object of numbers are read without
// building their JSON; every text reads as the JSON road reads it: the same
// fields, and the same rows refused.
TEST_F(BillDaoTest, ExtraRecordsReadAsTheirJsonReadsThem) {
    const char* texts[] = {
        R"({"baoxiaoed":null,"baoxiaotime":0,"baoxiaov":-1.0,"transfee":0.0})",
        R"({"baoxiaoed":1,"baoxiaotime":1700000000,"baoxiaov":12.5,"transfee":0.0})",
        R"({"transfee":2.5})",
        R"({"transfee":-3})",
        R"({"refundid":5,"refundv":7.25})",
        R"({"refundid":null})",
        R"({"refundid":5})",
        R"({"refundsid":9,"flag":3})",
        R"({"flag":null,"refundsid":null})",
        "{ \"flag\" :\t1 ,\n\"transfee\"\r: 1E-2 }",
        "{}",
        " { } ",
        R"({"flag":1,"flag":2})",
        R"({"baoxiaotime":9223372036854775807})",
        R"({"baoxiaotime":9223372036854775808})",
        R"({"baoxiaotime":-9223372036854775808})",
        R"({"baoxiaotime":-0,"baoxiaov":-0.0})",
        R"({"baoxiaov":1e2,"transfee":-1.5e-3})",
        R"({"baoxiaoed":1.0})",
        R"({"refundid":2.0,"refundv":1})",
        R"({"flag":2.5})",
        R"({"flag":"2"})",
        R"({"transfee":"2"})",
        R"({"other":1})",
        R"({"fl\u0061g":1})",
        R"({"rfds":{"4":1.5,"5":2}})",
        R"({"curr":{"ss":"USD","sv":1,"ts":"USD","tv":1,"bs":"CNY","bv":7.2}})",
        R"({"flag":1)",
        R"({"flag":01})",
        R"({"flag":1} x)",
        R"({"flag":+1})",
        R"({"transfee":1e400})",
        R"({"transfee":1e-400})",
        R"({"transfee":1.})",
        R"({"flag":nul})",
        "null",
        "[1]",
        "",
    };
    QSqlDatabase& db = openDb();
    qint64 id = 0;
    for (const char* text : texts) {
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO user_bill (id, userid, bookid, type, money, status, time, "
                                             "extra) VALUES (?, 'A', -1, 0, 10, 1, ?, ?)")));
        ++id;
        q.addBindValue(id);
        q.addBindValue(id);
        q.addBindValue(QString::fromUtf8(text));
        ASSERT_TRUE(q.exec());
    }
    for (qint64 at = 1; at <= id; ++at) {
        SCOPED_TRACE(texts[at - 1]);
        // Read straight from the row, and through the row's JSON.
        const QList<Bill> direct = dao.listByRange("A", -1, at, at, {}, false);
        const auto rows = dao.listRows(QStringList{QStringLiteral("id=?")}, {at}, {}, false);
        ASSERT_TRUE(rows.has_value());
        const QList<Bill> json = dao._listFromDB(*rows, false);
        ASSERT_EQ(direct.size(), json.size());
        if (json.isEmpty()) continue;
        const auto& a = direct[0].extra;
        const auto& b = json[0].extra;
        ASSERT_EQ(a.has_value(), b.has_value());
        if (!b) continue;
        EXPECT_EQ(a->baoxiaoed, b->baoxiaoed);
        EXPECT_EQ(a->baoxiaotime, b->baoxiaotime);
        EXPECT_EQ(a->baoxiaov, b->baoxiaov);
        EXPECT_EQ(a->transfee, b->transfee);
        EXPECT_EQ(a->refundid, b->refundid);
        EXPECT_EQ(a->refundv, b->refundv);
        EXPECT_EQ(a->refundsid, b->refundsid);
        EXPECT_EQ(a->flag, b->flag);
        EXPECT_EQ(a->refundMap, b->refundMap);
        EXPECT_EQ(a->curr.has_value(), b->curr.has_value());
        EXPECT_EQ(std::signbit(a->baoxiaov.value_or(1)), std::signbit(b->baoxiaov.value_or(1)));
    }
}
