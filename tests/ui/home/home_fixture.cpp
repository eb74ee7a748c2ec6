#include "home_fixture.h"

#include "core/UserApiConfigs.h"
#include "ui/home/home_state.h"
#include "ui/home/month/weekly_entry.h"

void HomeTestBase::SetUp() {
    AppTestBase::SetUp();
    AccountManager::resetForTests();
    AccountManager::init();
    BookManager::resetForTests();
    UserApiConfigs::resetForTests();
    // The weekly card's providers listen to the home month: they go with it,
    // or they would keep listening to the month an earlier test left.
    weekly_entry::resetForTests();
    home_page::resetForTests();
}

void HomeTestBase::TearDown() {
    weekly_entry::resetForTests();
    home_page::resetForTests();
    BookManager::resetForTests();
    AccountManager::resetForTests();
    AppTestBase::TearDown();
}

void HomeTestBase::useBook(qint64 id, std::optional<QString> range, qint64 members) {
    if (!AccountManager::isLogin()) {
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    Book b(id, QStringLiteral("A"));
    b.config = BookConfig(range);
    b.membercount = members;
    BookManager& books = BookManager::bookManager();
    ASSERT_TRUE(books.getCurrentBookId() == id ? books.updateCurrentBook(b) : books.switchBook(b, false));
}
