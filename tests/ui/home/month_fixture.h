#pragma once

#include "home_fixture.h"

#include "bean/Bill.h"
#include "ui/home/month/weekly_entry.h"

// Home tests that touch the weekly card's providers drop them before the
// home month is forgotten.
class MonthTestBase : public HomeTestBase {
protected:
    void TearDown() override {
        weekly_entry::resetForTests();
        HomeTestBase::TearDown();
    }
    static Bill bill(qint64 id, qint64 type, double money, qint64 time, qint64 book = 7) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("A");
        b.bookId = book;
        b.type = type;
        b.money = money;
        b.time = time;
        b.status = Bill::STATUS_SYNCED;
        return b;
    }
};
