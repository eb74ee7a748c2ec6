/*
 * Checks how two data access classes treat a repeated key: the log keeps the entries apart, the
 * key-value store replaces the earlier value.
 */
#include "DbTestSupport.h"

#include "database/KVDao.h"

namespace {

class KvLogTest : public DbTest {};

TEST_F(KvLogTest, LogEntriesWithTheSameIdAreAllKept) {
    UserLogDao dao;
    UserLog a = UserLog::newLog("first"), b = a, c = a;
    b.message = "second";
    c.message = "third";
    EXPECT_TRUE(dao.insert(a));
    EXPECT_TRUE(dao.insert(b));
    EXPECT_TRUE(dao.insert(c));
    const auto all = dao.listAll(std::nullopt, {}, {{"logid"}}).value();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].message, "first");
    // The three entries start with one logid, and b ends up one above it: insert moves a taken id
    // on rather than fail or overwrite.
    EXPECT_EQ(all[1].logid, a.logid + 1);
    EXPECT_EQ(all[2].message, "third");
}

TEST_F(KvLogTest, PayloadsAreReplacedUnderTheirName) {
    KVDao dao;
    KeyValue kv;
    kv.key = "book_covers";
    kv.value = "[1]";
    ASSERT_TRUE(dao.insertOrReplace(kv));
    kv.value = "[2]";
    ASSERT_TRUE(dao.insertOrReplace(kv));
    EXPECT_EQ(dao.listAll(std::nullopt, {}).value().size(), 1);
    EXPECT_EQ(dao.findById("book_covers")->value, "[2]");
    EXPECT_FALSE(dao.findById("missing").has_value());
}

}  // namespace
