// Bill lists by period, category, member and text, and the replacement of a
// period by the server's list, on one seeded ledger file.
#include "DbTestSupport.h"

#include "account/AccountManager.h"
#include "bean/User.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/BookMemberFilter.h"
#include "bean/filter/DateFilter.h"
#include "bean/filter/MoneyFilter.h"
#include "bean/filter/TypesFilter.h"
#include "book/BookManager.h"
#include "database/BillDao.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// Local time in 2024 (the fixture pins the zone).
qint64 t(int month, int day, int h = 12, int m = 0, int s = 0) {
    // QDateTime reads the date and time in the process's zone, so the result depends on the
    // fixture's zone being in force. In Asia/Shanghai, t(3, 10, 0, 0, 0) gives 1710000000, which
    // is 16:00 UTC on 9 March.
    return QDateTime(QDate(2024, month, day), QTime(h, m, s)).toSecsSinceEpoch();
}

// Keeps the list's order, so comparing with an expected list checks the sorting as well as which
// bills came back.
QList<qint64> ids(const QList<Bill>& list) {
    QList<qint64> out;
    for (const auto& b : list) out << b.id;
    return out;
}

// By itself this stands for the calendar month. A book config passed beside it, or set on the
// book, moves the range: March with from10 runs from 10 March to 9 April.
DateFilter month(int m) {
    DateFilter f;
    f.setMonthFilter(2024, m, false);
    return f;
}

// Needs at least one id, because the first one is read to construct the filter. The loop adds that
// first book again, and the expected lists show its bills once. The order of the ids matters to
// search, which looks in the first book.
BookFilter books(std::initializer_list<qint64> bookIds) {
    BookFilter f(Book(*bookIds.begin(), QStringLiteral("A")));
    for (const qint64 id : bookIds) f.addBook(Book(id, QStringLiteral("A")));
    return f;
}

// A's default book (-1, private), a shared book 7 (members A, B, C) and a
// book 8. Book months start on the 10th where a config is used.
class BillFilterTest : public DbTest {
protected:
    // The managers keep state for the whole process, so they are reset before the ledger is
    // opened. openDb() must come before seed(), which deletes and inserts rows but creates no
    // tables.
    void SetUp() override {
        DbTest::SetUp();
        AccountManager::resetForTests();
        BookManager::resetForTests();
        openDb();
        seed();
    }
    // Takes back what login() and switchBook() left in the managers, so the next test starts with
    // no user or current book from this one.
    void TearDown() override {
        AccountManager::resetForTests();
        BookManager::resetForTests();
        DbTest::TearDown();
    }

    // Empties both tables first, so a test can call it again to get the same 15 bills back. Rows
    // are written with plain SQL instead of BillDao, so the expected lists do not depend on how
    // the DAO saves.
    void seed() {
        SideDb side(dbPath());
        side.exec(QStringLiteral("DELETE FROM user_bill"));
        side.exec(QStringLiteral("DELETE FROM category"));
        // Category 3 is the parent of 31 and 32, whose sort values fix the order of the children's
        // bills. Category 4 shares the default book's id but belongs to B, and 70 belongs to book
        // 7.
        struct Cat {
            qint64 id;
            const char* name;
            const char* user;
            qint64 book, level, parent, sort;
        } cats[] = {{3, "Food", "A", -1, 1, -1, 0},   {31, "Snacks", "A", -1, 2, 3, 1},
                    {32, "Drinks", "A", -1, 2, 3, 2}, {70, "Food court", "B", 7, 1, -1, 0},
                    {4, "Food for B", "B", -1, 1, -1, 0}};
        for (const auto& c : cats) {
            side.exec(QStringLiteral("INSERT INTO category (id, name, userid, bookid, level, parentid, sort) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {c.id, c.name, c.user, c.book, c.level, c.parent, c.sort});
        }
        // Status 1 is synchronised, 2 changed here and 0 deleted here; type 1 is income. Bills 105
        // and 106 lie one second apart across the start of the book month, 107 and 108 across its
        // end. Category 99 of bill 302 is left out of the categories above on purpose of the
        // lookup test.
        struct Row {
            qint64 id;
            const char* user;
            qint64 book, time, status, type;
            double money;
            qint64 cate;
            const char* remark;
        } rows[] = {
            {101, "A", -1, t(3, 5), 1, 0, 12.5, 3, "lunch"},
            {102, "A", -1, t(3, 20), 2, 0, 30, 31, "save 50% today"},
            {103, "A", -1, t(3, 21), 0, 0, 12.5, 3, "deleted lunch 50%"},
            {104, "B", -1, t(3, 22), 1, 0, 12.5, 4, "B's private 50%"},
            {105, "A", -1, t(3, 9, 23, 59, 59), 1, 0, 9, 32, "edge before"},
            {106, "A", -1, t(3, 10, 0, 0, 0), 1, 1, 500, 32, "500 yuan salary"},
            {107, "A", -1, t(4, 9, 23, 59, 59), 1, 0, 7, 3, "it's the last second"},
            {108, "A", -1, t(4, 10, 0, 0, 0), 1, 0, 8, 3, "a_b"},
            {201, "A", 7, t(3, 3), 1, 0, 20, 70, "dinner a/b"},
            {202, "B", 7, t(3, 15), 2, 0, 21, 70, "B shared"},
            {203, "B", 7, t(3, 25), 1, 1, 12.5, 70, "refund 12.5"},
            {204, "C", 7, t(3, 28), 0, 0, 1, 70, "C deleted"},
            {205, "A", 7, t(4, 9, 23, 59, 59), 1, 0, 5, 70, "book 7 last second"},
            {301, "A", 8, t(3, 10), 1, 0, 50, 3, "book 8 50% off"},
            {302, "B", 8, t(3, 26), 1, 0, 3, 99, "book eight"},
        };
        for (const auto& r : rows) {
            // The values are bound, so the quote in "it's the last second" needs no escaping.
            side.exec(QStringLiteral("INSERT INTO user_bill (id, userid, bookid, time, status, type, money, cateid, "
                                     "remark, createtime, updatetime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                      {r.id, r.user, r.book, r.time, r.status, r.type, r.money, r.cate, r.remark});
        }
    }

    // Reads the table without conditions, so bills of other users and those with status 0 are
    // included. Sorted by id, the result can be compared with a plain ascending list.
    QList<qint64> storedIds() {
        QList<qint64> out;
        const auto stored = dao.listAll(std::nullopt, {}, {{QStringLiteral("id")}});
        for (const auto& b : stored.value()) out << b.id;
        return out;
    }

    // A failed ASSERT_TRUE returns from this helper alone: the books are then not initialised, and
    // the calling test still goes on.
    void login(const QString& id) {
        User u;
        u.id = id;
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        BookManager::init();
    }

    // As a member it is built before SetUp() and destroyed after TearDown(), so the seeded times
    // and the ranges the DAO computes use the same zone.
    ScopedTimeZone zone{"Asia/Shanghai"};
    BillDao dao;
    // Passing std::nullopt in its place gives the calendar month.
    const std::optional<BookConfig> from10{BookConfig(QStringLiteral("m10"))};
};

TEST_F(BillFilterTest, ListsByPeriodBookMemberAndCategory) {
    // No range is ever set on "all", which makes it cover all time.
    DateFilter day9, all;
    day9.setSingleDayFilter(t(3, 9));
    // books() cannot take an empty list, so the filter is built with one book and then emptied. A
    // filter without books must give no bills, not those of all books.
    BookFilter none = books({7});
    none.books.clear();
    // listByMonth() has no config parameter; the month's first day comes from the config set on
    // the book.
    Book seven(7, QStringLiteral("B"));
    seven.config = from10;
    Book own(-1, QStringLiteral("A"));
    own.config = from10;
    const auto income = [](const Bill& b) { return b.type == Bill::TYPE_INCOME; };

    struct Case {
        const char* what;
        // The calls run in the loop below, not while the table is built. They capture the filters
        // by reference, so those must stay alive until the loop ends.
        std::function<QList<Bill>()> list;
        QList<qint64> expected;
    } cases[] = {
        {"default book: the user's own bills, status 2 listed, status 0 not",
         [&] { return dao.listByTime("A", books({-1}), month(3), std::nullopt); }, {102, 106, 105, 101}},
        {"shared book: every member's bills",
         [&] { return dao.listByTime("A", books({7}), month(3), std::nullopt); }, {203, 202, 201}},
        {"shared book narrowed to one member",
         [&] { return dao.listByTime("A", books({7}), month(3), std::nullopt, {}, true, QString("B")); }, {203, 202}},
        {"a member on the default book changes nothing",
         [&] { return dao.listByTime("A", books({-1}), month(3), std::nullopt, {}, true, QString("B")); },
         {102, 106, 105, 101}},
        {"two books: one list after the other, not merged by time",
         [&] { return dao.listByTime("A", books({7, 8}), month(3), std::nullopt); }, {203, 202, 201, 302, 301}},
        {"oldest first on request",
         [&] { return dao.listByTime("A", books({7}), month(3), std::nullopt, {}, true, {}, {{"time", true}}); },
         {201, 202, 203}},
        {"predicate", [&] { return dao.listByTime("A", books({7, -1}), month(3), std::nullopt, income); }, {203, 106}},
        {"no book, no bills", [&] { return dao.listByTime("A", none, month(3), std::nullopt); }, {}},
        {"whole-day range ends at its last second", [&] { return dao.listByDay("A", day9, books({-1, 8})); }, {105}},
        {"all time", [&] { return dao.listByDay("A", all, books({8})); }, {302, 301}},
        {"book month from the 10th: both ends belong to it", [&] { return dao.listByMonth("A", own, month(3)); },
         {107, 102, 106}},
        {"book month of a shared book", [&] { return dao.listByMonth("A", seven, month(3)); }, {205, 203, 202}},
        {"listByMember", [&] { return dao.listByMember("A", "B", month(3), books({7, 8})); }, {203, 202, 302}},
        {"category of the default book: the user's bills of it in every book",
         [&] { return dao.listByCategory("A", -1, 3, month(3), std::nullopt, false); }, {301, 101}},
        {"with children: each child's bills after the parent's",
         [&] { return dao.listByCategory("A", -1, 3, month(3), std::nullopt, true); }, {301, 101, 102, 106, 105}},
        {"category of a shared book, in its own month",
         [&] { return dao.listByCategory("A", 7, 70, month(3), from10, true); }, {205, 203, 202}},
    };
    // EXPECT_EQ lets the remaining cases run after a failure. For the book month, 107 and 106 sit
    // on the last and first second and are listed, while 108 and 105, one second outside, are not.
    for (const auto& c : cases) EXPECT_EQ(ids(c.list()), c.expected) << c.what;

    // Categories come with the bills; an unknown category id leaves none.
    const auto withCats = dao.listByTime("A", books({8}), month(3), std::nullopt);
    // The lines below index the list, so a wrong size has to stop the test here.
    ASSERT_EQ(withCats.size(), 2);
    // Newest first, so index 0 is bill 302 of 26 March with category 99, and index 1 is bill 301
    // with category 3.
    EXPECT_FALSE(withCats[0].category.has_value());
    ASSERT_TRUE(withCats[1].category.has_value());
    EXPECT_EQ(withCats[1].category->name, "Food");
    // The last argument turns the loading of categories off. Index 1 is bill 301 again, which did
    // have its category above.
    EXPECT_FALSE(dao.listByDay("A", all, books({8}), false)[1].category.has_value());
}

// A null money, types or books pointer means no such filter. Without books the search stays in the
// user's default book: "50%" finds 102 but not A's bill 301 in book 8.
TEST_F(BillFilterTest, SearchMatchesTheTextLiterally) {
    DateFilter all, march = month(3);
    // Bill 101 costs 12.5, so it falls inside 10 to 20 and outside 13 to 20; the two ranges differ
    // just in their lower end.
    MoneyFilter tenToTwenty, thirteenUp;
    tenToTwenty.min = 10;
    tenToTwenty.max = 20;
    thirteenUp.min = 13;
    thirteenUp.max = 20;
    TypesFilter incomeOnly(true);
    incomeOnly.add(Bill::TYPE_INCOME);
    // With no type added the filter lets both kinds through: the search for "a" in March finds
    // 102, a spending, and 106, an income.
    TypesFilter anyType(true);
    // The same two books in opposite order, to show that the first one decides where search looks.
    const BookFilter seven = books({7, 8}), eight = books({8, 7});

    struct Case {
        const char* text;
        const DateFilter* date;
        const MoneyFilter* money;
        const TypesFilter* types;
        const BookFilter* books;
        QList<qint64> expected;
    } cases[] = {
        // "500 yuan" has no literal "50%"; the deleted and B's bills stay out.
        {"50%", &all, nullptr, nullptr, nullptr, {102}},
        {"12.5", &all, nullptr, nullptr, nullptr, {101}},      // by amount
        {"12.5", &all, nullptr, nullptr, &seven, {203}},       // remark and amount, one bill
        {"_", &all, nullptr, nullptr, nullptr, {108}},         // not a wildcard
        {"/", &all, nullptr, nullptr, &seven, {201}},          // the escape character itself
        {"it's", &all, nullptr, nullptr, nullptr, {107}},
        {"food", &all, nullptr, nullptr, nullptr, {108, 107, 101}},  // category name, the user's own
        {"food", &all, nullptr, nullptr, &seven, {205, 203, 202, 201}},  // only the first book
        {"50%", &all, nullptr, nullptr, &eight, {301}},
        {"food", &march, nullptr, nullptr, nullptr, {101}},
        {"a", &all, nullptr, &incomeOnly, nullptr, {106}},
        {"a", &march, nullptr, &anyType, nullptr, {102, 106}},  // 102 by its category "Snacks"
        {"lunch", &all, &tenToTwenty, nullptr, nullptr, {101}},
        {"lunch", &all, &thirteenUp, nullptr, nullptr, {}},
        {"'; DELETE FROM user_bill; --", &all, nullptr, nullptr, nullptr, {}},
        {"", &all, nullptr, nullptr, nullptr, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ids(dao.search("A", c.text, *c.date, c.money, c.types, c.books)), c.expected) << c.text;
    }
    // All 15 seeded bills are still there, so the search text holding a DELETE statement was
    // treated as text.
    EXPECT_EQ(storedIds().size(), 15);
    // Bill 103 has "lunch" in its remark too, but its status 0 keeps it out.
    const auto found = dao.search("A", "lunch", all, nullptr, nullptr, nullptr);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].category->name, "Food");
}

// saveMonthBillList() takes neither a user nor a book and works on the current ones, so the test
// signs in and checks the current book first.
TEST_F(BillFilterTest, ServerMonthReplacesOnlySynchronisedBills) {
    login("A");
    ASSERT_EQ(BookManager::bookManager().getCurrentBookId(), -1);
    // Builds a bill as the server would send it, with status 1. The parse result is dereferenced
    // unchecked, so the fields must form a valid bill.
    auto server = [](qint64 id, qint64 time, const char* remark) {
        return *Bill::fromJson(Json{{"id", id}, {"userid", "A"}, {"bookid", -1}, {"type", 0}, {"money", 1},
                                    {"status", 1}, {"time", time}, {"remark", remark}});
    };
    // The book month from 10 March: 106 changed on the server, 107 deleted
    // there, 120 new; 102 (changed here) and 103 (deleted here) are unsent.
    ASSERT_TRUE(dao.saveMonthBillList(
        {server(106, t(3, 10, 0, 0, 0), "server 106"), server(102, t(3, 20), "stale"), server(120, t(3, 15), "new")},
        month(3), from10));
    // 107 is gone because the server's list lacks it. 101, 105 and 108 lie outside the book month,
    // and 104 is B's, so their absence from the list does not matter.
    EXPECT_EQ(storedIds(), QList<qint64>({101, 102, 103, 104, 105, 106, 108, 120, 201, 202, 203, 204, 205, 301, 302}));
    EXPECT_EQ(dao.findById(106)->remark, "server 106");
    EXPECT_EQ(dao.findById(102)->remark, "save 50% today");
    EXPECT_EQ(dao.findById(102)->status, Bill::STATUS_CHANGED);
    EXPECT_EQ(dao.findById(103)->status, Bill::STATUS_DELETED);

    // A failed save keeps the period as it was and says so.
    {
        // The inner block closes this second connection before the DAO writes again.
        SideDb side(dbPath());
        side.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON user_bill WHEN NEW.remark = 'boom' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    // The list holds 121 alone, so a successful save would have removed 106 and 120. Both must
    // survive, which means the removal is undone when the insert is refused.
    EXPECT_FALSE(dao.saveMonthBillList({server(121, t(3, 16), "boom")}, month(3), from10));
    EXPECT_EQ(dao.findById(106)->remark, "server 106");
    EXPECT_TRUE(dao.exist(120));
    EXPECT_FALSE(dao.exist(121));

    // A shared book: every member's synchronised bills of its month go,
    // including the one at the month's last second.
    Book seven(7, QStringLiteral("B"));
    seven.memberId = QStringLiteral("A");
    // From here on, calls without a book argument work on book 7.
    ASSERT_TRUE(BookManager::bookManager().switchBook(seven, false));
    // The argument is midnight and bill 201 was recorded at 12:00, so the argument names a day,
    // not a latest moment.
    EXPECT_EQ(dao.findLastBillOfDay("A", t(3, 3, 0, 0, 0))->id, 201);  // the current book's
    // An empty list still replaces the month: 203 and 205 go. 202 and 204 stay because they are
    // unsent, and 201 because 3 March is before the month starts.
    ASSERT_TRUE(dao.saveMonthBillList({}, month(3), from10));
    EXPECT_EQ(storedIds(), QList<qint64>({101, 102, 103, 104, 105, 106, 108, 120, 201, 202, 204, 301, 302}));
}

TEST_F(BillFilterTest, ClearMonthAndClearByMembers) {
    // The user and the book are passed in, so no sign-in is needed. In shared book 7 the user does
    // not narrow the clearing: B's bill 203 goes as well.
    for (const qint64 book : {-1, 7}) {
        ASSERT_TRUE(dao.clearMonthBillList("A", book, month(3), from10));
    }
    // Synchronised bills from 10 March 00:00:00 to 9 April 23:59:59 are gone,
    // B's bills of A's default book and unsent bills stay.
    EXPECT_EQ(storedIds(), QList<qint64>({101, 102, 103, 104, 105, 108, 201, 202, 204, 301, 302}));

    // A filter without members must act like no filter at all, not like one that matches nobody.
    BookMemberFilter nobody(std::nullopt), twoMembers(BookMember("B", 7));
    twoMembers.addMember(BookMember("C", 7));
    // No config is passed to clear(), so March is the calendar month and 107, 108 and 205 in April
    // stay. With members B and C of book 7, 203 alone goes: 202 and 204 are unsent, and A's bills
    // in both books are left.
    struct Case {
        const char* what;
        const BookMemberFilter* members;
        QList<qint64> expected;
    } cases[] = {
        {"no member filter", nullptr, {102, 103, 104, 107, 108, 202, 204, 205, 301, 302}},
        {"empty member filter", &nobody, {102, 103, 104, 107, 108, 202, 204, 205, 301, 302}},
        {"two members", &twoMembers, {101, 102, 103, 104, 105, 106, 107, 108, 201, 202, 204, 205, 301, 302}},
    };
    for (const auto& c : cases) {
        // Each case removes rows, so the ledger is filled anew before the next one.
        seed();
        EXPECT_TRUE(dao.clear("A", month(3), books({-1, 7}), c.members));
        EXPECT_EQ(storedIds(), c.expected) << c.what;
    }
}

}  // namespace
