/*
 * These tests drive the current-book singleton through choosing, switching, hiding and deleting
 * books. A choice depends on the logged-in account, the book id remembered in the user's settings
 * and the stored book rows, and falls back to the default book with id -1. The fixture records bus
 * events in order and toasts by text, so tests check side effects along with return values.
 * Account and manager are static and are reset around each test, and BookManager::init() follows
 * the login because it chooses for the current account.
 */
#include "book/BookManager.h"

#include "account/AccountManager.h"
#include "bean/User.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "database/BookDao.h"
#include "support/TestSupport.h"

namespace {

class BookManagerTest : public AppTestBase {
protected:
    // The managers are reset before the listeners are added, so events holds what the test itself
    // causes.
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        BookManager::resetForTests();
        for (const char* name : {"book.switch", "book.delete", "book_refresh_local"}) {
            const QString n = QString::fromLatin1(name);
            // The callback captures the fixture, so it must not be called after the fixture is
            // gone.
            EventBus::eventBus().addListener(n, std::make_shared<const EventCallback>([this, n](const EventPayload& p) {
                events << n;
                // The payload of book.delete has to be exactly QList<qint64>; std::any_cast throws
                // for another type, even a single qint64.
                if (n == "book.delete") deleted = std::any_cast<QList<qint64>>(p);
            }));
        }
    }
    void TearDown() override {
        AccountManager::resetForTests();
        BookManager::resetForTests();
        AppTestBase::TearDown();
    }
    // A failed ASSERT in a helper leaves just the helper, so the calling test goes on without a
    // login.
    void login(const QString& id) {
        User u;
        u.id = id;
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    // Builds the book in memory only. Tests that need it in the database save it through BookDao
    // themselves.
    static Book stored(qint64 id, const char* owner, std::optional<QString> member = std::nullopt) {
        Book b(id, owner);
        b.name = QStringLiteral("book %1").arg(id);
        b.memberId = member;
        return b;
    }
    BookManager& bm() { return BookManager::bookManager(); }

    QStringList events;
    QList<qint64> deleted;
    ToastRecorder toasts;
};

TEST_F(BookManagerTest, ChoosesTheRememberedBookOrTheDefault) {
    EXPECT_EQ(bm().getCurrentBookId(), -1);  // before any choice
    BookManager::init();
    EXPECT_EQ(bm().getCurrentBookId(), -1);
    // With nobody logged in init() still leaves id -1, but the book has no name. After the login
    // the same id carries the default name and the user's id.
    EXPECT_FALSE(bm().currentBook().name.has_value());

    login("A");
    BookManager::init();
    EXPECT_EQ(bm().getCurrentBookId(), -1);
    EXPECT_EQ(bm().currentBook().name, "默认账本");
    EXPECT_EQ(bm().currentBook().userid, "A");

    // Both books belong to B, and only book 2 names A as its member. So A can get book 2 back,
    // while book 3, like the unknown 99, leads to the default book.
    ASSERT_TRUE(BookDao().saveAll({stored(2, "B", QString("A")), stored(3, "B")}));
    struct Case {
        qint64 remembered;
        qint64 expected;
    } cases[] = {{2, 2}, {3, -1}, {99, -1}};
    for (const auto& c : cases) {
        KV::saveUserInt("key_current_bookid", c.remembered);
        BookManager::init();
        EXPECT_EQ(bm().getCurrentBookId(), c.expected) << c.remembered;
        // Falling back does not overwrite the remembered id, so the choice can succeed later if
        // the book becomes available again.
        EXPECT_EQ(KV::getUserInt("key_current_bookid"), c.remembered);
    }
}

TEST_F(BookManagerTest, WithoutADatabaseTheFirstChoiceIsTheDefaultBook) {
    login("A");
    KV::saveUserInt("key_current_bookid", 2);
    // The remembered id 2 is saved before the paths are taken away. init() then has no stored row
    // to find and has to settle on the default book without failing.
    Platform::registerPaths(nullptr);
    BookManager::init();
    EXPECT_EQ(bm().getCurrentBookId(), -1);
    EXPECT_EQ(bm().currentBook().userid, "A");
}

TEST_F(BookManagerTest, SwitchStoresSendsAndToasts) {
    EXPECT_FALSE(bm().switchBook(stored(5, "A")));  // logged out
    login("A");
    BookManager::init();
    // The default book is already current, so switching to it is refused and sends no event.
    EXPECT_FALSE(bm().switchBook(BookManager::newDefaultBook("A")));
    EXPECT_TRUE(events.isEmpty());

    EXPECT_TRUE(bm().switchBook(stored(5, "A")));
    EXPECT_EQ(bm().getCurrentBookId(), 5);
    EXPECT_EQ(KV::getUserInt("key_current_bookid"), 5);
    EXPECT_EQ(events, QStringList({"book.switch"}));
    EXPECT_EQ(toasts.texts(), QStringList({"账本切换完毕"}));

    // The second argument turns off the toast: the book still changes, but the number of toasts
    // stays at 1.
    EXPECT_TRUE(bm().switchBook(stored(6, "A"), false));
    EXPECT_EQ(toasts.texts().size(), 1);

    Book renamed = stored(6, "A");
    renamed.name = "renamed";
    // An update is accepted because its id equals that of the current book, 6. Book 7 is refused
    // below, so this call cannot be used to switch.
    EXPECT_TRUE(bm().updateCurrentBook(renamed));
    EXPECT_EQ(bm().currentBook().name, "renamed");
    EXPECT_FALSE(bm().updateCurrentBook(stored(7, "A")));
}

TEST_F(BookManagerTest, HideAndDeleteMoveToTheDefaultBook) {
    login("A");
    BookManager::init();
    EXPECT_TRUE(bm().hideBook(-1));  // already the default book
    EXPECT_TRUE(events.isEmpty());

    bm().switchBook(stored(5, "A"), false);
    // The switch above sent its own book.switch, which has to be cleared before checking what
    // deleteBook() sends.
    events.clear();
    // Deleting a book that is not current leaves book 5 selected, so no book.switch comes before
    // the two other events.
    EXPECT_TRUE(bm().deleteBook(8));
    EXPECT_EQ(bm().getCurrentBookId(), 5);
    EXPECT_EQ(events, QStringList({"book.delete", "book_refresh_local"}));
    EXPECT_EQ(deleted, QList<qint64>({8}));

    events.clear();
    EXPECT_TRUE(bm().deleteBook(5));
    EXPECT_EQ(bm().getCurrentBookId(), -1);
    // Deleting the current book moves to the default book first. Listeners of book.delete
    // therefore find a valid current book already in place.
    EXPECT_EQ(events, QStringList({"book.switch", "book.delete", "book_refresh_local"}));

    bm().switchBook(stored(5, "A"), false);
    EXPECT_TRUE(bm().hideBook(5));
    EXPECT_EQ(bm().getCurrentBookId(), -1);

    // Without an account even id -1 is refused, although hideBook(-1) succeeded while A was logged
    // in.
    AccountManager::resetForTests();
    EXPECT_FALSE(bm().hideBook(-1));
    EXPECT_FALSE(bm().deleteBook(-1));
    EXPECT_FALSE(bm().updateCurrentBook(BookManager::newDefaultBook("A")));
}

}  // namespace
