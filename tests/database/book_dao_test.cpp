#include "DbTestSupport.h"

#include "database/BookDao.h"

namespace {

Book book(qint64 id, const char* owner, std::optional<QString> member = std::nullopt, qint64 visible = 1) {
    Book b(id, owner);
    b.name = QStringLiteral("book %1").arg(id);
    b.memberId = member;
    b.visible = visible;
    return b;
}

class BookDaoTest : public DbTest {};

TEST_F(BookDaoTest, BooksOfAUserAsOwnerOrMember) {
    BookDao dao;
    ASSERT_TRUE(dao.saveAll({book(1, "A"), book(2, "B", "A"), book(3, "B"), book(4, "A", std::nullopt, 0)}));
    EXPECT_EQ(dao.findByUserAndId(1, "A")->name, "book 1");
    EXPECT_EQ(dao.findByUserAndId(2, "A")->bookId, 2);
    EXPECT_FALSE(dao.findByUserAndId(3, "A").has_value());
    EXPECT_FALSE(dao.findByUserAndId(Json(), "A").has_value());
    EXPECT_EQ(dao.totalCount("A", -1), 3);
    EXPECT_EQ(dao.totalCount("A", 1), 2);
}

TEST_F(BookDaoTest, MembersAreReplacedPerBook) {
    BookMemberDao dao;
    ASSERT_TRUE(dao.saveAll({BookMember("u1", 7), BookMember("u2", 7), BookMember("u1", 8)}, std::nullopt));
    ASSERT_TRUE(dao.saveAll({BookMember("u3", 7, QString("new"))}, 7));
    const auto seven = dao.listByBook(7);
    ASSERT_EQ(seven.size(), 1);
    EXPECT_EQ(seven[0].id, "u3");
    EXPECT_EQ(seven[0].primaryKey, "7u3");
    EXPECT_EQ(dao.listByBook(8).size(), 1);
}

}  // namespace
