#include "DbTestSupport.h"

#include "core/database/DBProvider.h"
#include "database/RowDao.h"

#include <QSqlQuery>
#include <csignal>

namespace {

class BillRows : public RowDao {
public:
    QString getTableName() const override { return QStringLiteral("user_bill"); }
};

// Dies the hard way at the first update, after the inserts before it.
class KillingBillRows : public BillRows {
public:
    bool beforeUpdate(const Json&, Json&) const override {
        std::raise(SIGKILL);
        return true;
    }
};

std::vector<RowDao::RowToSave> batch(int count) {
    std::vector<RowDao::RowToSave> rows;
    for (int i = 0; i < count; ++i) {
        const int id = 100 + i;
        rows.push_back({id, Json{{"id", id}, {"money", 1.5}, {"status", 2}, {"remark", "batch"}}});
    }
    rows.push_back({1, Json{{"id", 1}, {"money", 9}}});  // the stored bill: an update
    return rows;
}

class CrashTest : public DbTest {};

TEST_F(CrashTest, AKilledSaveLeavesNoneOfTheBatchAndTheFileOpens) {
    ASSERT_TRUE(BillRows().saveRows({{1, Json{{"id", 1}, {"money", 3}, {"status", 1}}}}));
    // The child must not inherit an open connection.
    DBProvider::resetForTests();
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(KillingBillRows().saveRows(batch(20000)), ::testing::KilledBySignal(SIGKILL), "");

    auto& db = openDb();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("PRAGMA integrity_check"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "ok");
    ASSERT_TRUE(q.exec("SELECT count(*), sum(money) FROM user_bill"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 3);
    q.finish();
    // And the next save goes through whole.
    ASSERT_TRUE(BillRows().saveRows(batch(20000)));
    ASSERT_TRUE(q.exec("SELECT count(*) FROM user_bill"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 20001);
}

}  // namespace
