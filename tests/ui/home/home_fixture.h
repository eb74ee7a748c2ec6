#pragma once

#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "book/BookManager.h"
#include "support/TestSupport.h"

#include <QDateTime>

// Local times in the pinned zone.
inline qint64 msAt(int y, int m, int d, int hour = 12) {
    return QDateTime(QDate(y, m, d), QTime(hour, 0)).toMSecsSinceEpoch();
}
inline qint64 secAt(int y, int m, int d, int hour = 12) { return msAt(y, m, d, hour) / 1000; }

// A synchronised bill of user "A" in book 7.
inline Bill syncedBillOf(qint64 id, qint64 type, double money, qint64 time) {
    Bill b;
    b.id = id;
    b.userid = QStringLiteral("A");
    b.bookId = 7;
    b.type = type;
    b.money = money;
    b.time = time;
    b.status = Bill::STATUS_SYNCED;
    return b;
}

// Logged out, no current book, home state forgotten, Shanghai time; useBook
// logs "A" in and makes a book current.
class HomeTestBase : public AppTestBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // The book with the id and month start becomes current (members as given).
    void useBook(qint64 id, std::optional<QString> range = std::nullopt, qint64 members = 1);

    ScopedTimeZone zone{"Asia/Shanghai"};
};
