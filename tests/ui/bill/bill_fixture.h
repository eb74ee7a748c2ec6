/*
 * Resets the process-wide money settings before and after a test and builds bills, their extras
 * and currency data for it. Local times made by secAt depend on the zone member, which exists
 * before SetUp runs and outlives TearDown.
 */
#pragma once

#include "bean/Bill.h"
#include "core/UserApiConfigs.h"
#include "support/TestSupport.h"
#include "utils/money/CurrencyHelper.h"

#include <QDateTime>

// Logged out, Shanghai time, the user's money switches at their defaults.
class BillTestBase : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        UserApiConfigs::resetForTests();
    }
    void TearDown() override {
        UserApiConfigs::resetForTests();
        AppTestBase::TearDown();
    }

    static qint64 secAt(int y, int m, int d, int hour = 12) {
        return QDateTime(QDate(y, m, d), QTime(hour, 0)).toSecsSinceEpoch();
    }
    static Bill bill(qint64 type, double money, qint64 id = 1) {
        Bill b;
        b.id = id;
        b.type = type;
        b.money = money;
        b.status = Bill::STATUS_SYNCED;
        b.time = secAt(2026, 3, 14);
        return b;
    }
    // Creates the extra on first use, so a caller can write through the reference at once; it
    // points into the given bill and lasts no longer than that.
    static BillExtra& extraOf(Bill& b) {
        if (!b.extra) b.extra = BillExtra{};
        return *b.extra;
    }
    static CurrencyExtra currency(QString ss, double sv, QString ts, double tv, QString bs, double bv) {
        CurrencyExtra c;
        c.ss = ss;
        c.sv = sv;
        c.ts = ts;
        c.tv = tv;
        c.bs = bs;
        c.bv = bv;
        return c;
    }

    ScopedTimeZone zone{"Asia/Shanghai"};
};
