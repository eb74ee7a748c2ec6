#pragma once

// A small ledger for the search and calendar screens: Shanghai time, a
// pinned clock, a fresh database, and user "A" with book 5 when logged in.
#include "account/AccountManager.h"
#include "bean/Book.h"
#include "bean/User.h"
#include "book/BookManager.h"
#include "core/network/api/APIResult.h"
#include "database/BillDao.h"
#include "support/TestSupport.h"

#include <QCoroTimer>
#include <QDateTime>
#include <QTimer>
#include <memory>

inline qint64 msAt(int y, int m, int d, int hour = 12) {
    return QDateTime(QDate(y, m, d), QTime(hour, 0)).toMSecsSinceEpoch();
}
inline qint64 secAt(int y, int m, int d, int hour = 12) { return msAt(y, m, d, hour) / 1000; }

class LedgerTest : public AppTestBase {
protected:
    static constexpr qint64 kBook = 5;

    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        clock = std::make_unique<FakeClock>(msAt(2026, 3, 18, 10));
    }
    void TearDown() override {
        clock.reset();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }

    void login() {
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        Book b(kBook, QStringLiteral("A"));
        b.name = QStringLiteral("日常账本");
        ASSERT_TRUE(BookManager::bookManager().switchBook(b, false));
    }

    // A bill of book 5 by user A; status 1 unless given.
    static Bill bill(qint64 id, qint64 time, double money, qint64 type = Bill::TYPE_SPEND,
                     const QString& remark = QString(), qint64 status = Bill::STATUS_SYNCED) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("A");
        b.bookId = kBook;
        b.time = time;
        b.money = money;
        b.type = type;
        b.status = status;
        if (!remark.isEmpty()) b.remark = remark;
        return b;
    }
    static void store(const QList<Bill>& bills) { ASSERT_TRUE(BillDao().saveAll(bills)); }

    static APIResult ok(std::any data, std::optional<int> hasMore = std::nullopt) {
        Json json = Json::object();
        if (hasMore) json["hasmore"] = *hasMore;
        return APIResult(std::move(data), 200, json);
    }

    ScopedTimeZone zone{"Asia/Shanghai"};
    std::unique_ptr<FakeClock> clock;
};

// Awaits a timer so an answer arrives later, in the order the test chooses.
inline QCoro::Task<> delayMs(int ms) {
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    co_await t;
}
