/*
 * Builds the data and the login state that the statistics tests share. The free functions return
 * ready beans and filters by value, and the bill modifiers can be nested because each one goes
 * through extraOf and leaves the fields set by the others alone. StatTestBase pins zone and clock
 * before SetUp logs the user in, so times made by at() inside a test agree with the pinned clock.
 */
#pragma once

#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "bean/Book.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <memory>

// Bills, categories and filters for the statistics tests: book 5 (and 6),
// users "A" (logged in as Alice) and "B", Shanghai time unless a test pins
// another zone.
namespace stat_fixture {

// Local seconds of the day and clock time in the zone pinned at call time.
inline qint64 at(int y, int m, int d, int hour = 12, int minute = 0) {
    return QDateTime(QDate(y, m, d), QTime(hour, minute)).toSecsSinceEpoch();
}

inline Category category(qint64 id, const QString& name, qint64 type, qint64 parent = Category::NON_PARENT_ID) {
    Category c(name, type);
    c.id = id;
    c.parentid = parent;
    // The level follows from the parent, so the two cannot disagree: kLunch with parent 10 gets
    // level 2, and kFood level 1.
    c.level = parent > 0 ? 2 : 1;
    c.bookId = 5;
    c.userid = QStringLiteral("A");
    return c;
}

inline const Category kFood = category(10, QStringLiteral("餐饮"), 0);
inline const Category kLunch = category(11, QStringLiteral("午餐"), 0, 10);
inline const Category kSalary = category(20, QStringLiteral("工资"), 1);

inline Bill bill(qint64 id, qint64 type, double money, qint64 time, std::optional<Category> cate = std::nullopt,
                 qint64 book = 5, const QString& user = QStringLiteral("A")) {
    Bill b;
    b.id = id;
    b.userid = user;
    b.bookId = book;
    b.type = type;
    b.money = money;
    b.time = time;
    b.createtime = time;
    b.updatetime = time;
    b.status = Bill::STATUS_SYNCED;
    // The id and the embedded category are set together, so code that reads either one sees the
    // same category.
    if (cate) {
        b.cateid = cate->id;
        b.category = cate;
    }
    return b;
}

// Creates the extra on first use and keeps an existing one, so refunded(withFee(b, 1), 5) holds
// both the fee and the refund. The reference points into the bill and must not outlive it.
inline BillExtra& extraOf(Bill& b) {
    if (!b.extra) b.extra = BillExtra{};
    return *b.extra;
}

inline Bill withFee(Bill b, double feeOrCoupon) {
    extraOf(b).transfee = feeOrCoupon;
    return b;
}

inline Bill refunded(Bill b, double amount) {
    extraOf(b).refundid = 999;
    extraOf(b).refundv = amount;
    return b;
}

inline Bill reimbursed(Bill b, double amount) {
    extraOf(b).baoxiaoed = 1;
    extraOf(b).baoxiaov = amount;
    return b;
}

inline Bill notCounted(Bill b) {
    extraOf(b).flag |= BillExtra::FLAG_NOT_COUNT;
    // Adds the bit with OR so that flags already on the bill survive.
    return b;
}

inline Book book(qint64 id, std::optional<QString> range = std::nullopt) {
    Book b(id, QStringLiteral("A"));
    if (range) b.config = BookConfig(range);
    return b;
}

inline DateFilter month(int y, int m) {
    DateFilter f;
    f.setMonthFilter(y, m, false);
    return f;
}

inline DateFilter year(int y) {
    DateFilter f;
    f.setYearFilter(y, false);
    return f;
}

// Both days are passed as midnights, and the last one still counts as a whole day: 5 to 9 January
// charts as five days.
inline DateFilter range(QDate from, QDate to) {
    DateFilter f;
    f.setTimeRangeFilter(QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(0, 0)), false);
    return f;
}

}  // namespace stat_fixture

// Logged in as Alice ("A"), the clock pinned at 2026-03-10 12:00 Shanghai.
class StatTestBase : public AppTestBase {
protected:
    void SetUp() override {
        // The base is set up first and the account state cleared before init, so no login from an
        // earlier test remains. The registration time of March 2025 matters to tests of the
        // default chart mode.
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        User u;
        u.id = QStringLiteral("A");
        u.name = QStringLiteral("Alice");
        u.time = stat_fixture::at(2025, 3, 10);
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    void TearDown() override {
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }

    ScopedTimeZone zone{"Asia/Shanghai"};
    // Must stay below zone: members are initialised in the order of declaration, and at() reads
    // the local zone to work out noon. The factor 1000 turns its seconds into the milliseconds the
    // clock takes.
    FakeClock clock{stat_fixture::at(2026, 3, 10) * 1000};
};
