// What a confirmed account deletion leaves on the device: nothing of the
// deleted user (rows, settings, cached pictures), everything of anyone else.
#include "account_fixture.h"

#include "bean/Bill.h"
#include "core/database/DBProvider.h"
#include "core/database/SqlExec.h"
#include "database/CategoryDao.h"
#include "support/LargeLedger.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/widget/buttons.h"
#include "utils/image/ImageCache.h"

#include <QFile>
#include <QLineEdit>

namespace {

class AccountEraseTest : public AccountScreenTest {
protected:
    void SetUp() override {
        AccountScreenTest::SetUp();
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
    }
    void TearDown() override {
        ImageCache::instance().setRootForTests(std::nullopt);
        AccountScreenTest::TearDown();
    }
    QSqlDatabase& ledger() {
        QSqlDatabase* db = DBProvider::db().database();
        EXPECT_NE(db, nullptr);
        return *db;
    }
    void run(const QString& sql, const QVariantList& args = {}) {
        EXPECT_TRUE(sqlexec::exec(ledger(), sql, args).has_value()) << sql.toStdString();
    }
    qint64 count(const QString& sql, const QVariantList& args = {}) {
        return sqlexec::scalar(ledger(), sql, args).value_or(QVariant(-1)).toLongLong();
    }
    // A user's rows in every table that holds them; the book is the user's
    // own and carries a second member's bill.
    void seed(const QString& uid, qint64 bookId) {
        run(QStringLiteral("INSERT INTO user_book2 (bookid, userid, name) VALUES (?, ?, 'b')"), {bookId, uid});
        run(QStringLiteral("INSERT INTO book_member (pkey, id, name, bookid) VALUES (?, 'm', 'M', ?)"),
            {uid + QStringLiteral("-m"), bookId});
        run(QStringLiteral("INSERT INTO user_bill (id, userid, money, bookid, remark) VALUES (?, ?, 1.5, ?, 'mine')"),
            {bookId * 10 + 1, uid, bookId});
        run(QStringLiteral("INSERT INTO user_bill (id, userid, money, bookid, remark) VALUES (?, 'member', 2, ?, 'theirs')"),
            {bookId * 10 + 2, bookId});
        run(QStringLiteral("INSERT INTO category (id, name, userid, bookid) VALUES (?, 'c', ?, ?)"), {bookId * 10 + 3, uid, bookId});
        run(QStringLiteral("INSERT INTO user_asset (id, userid, name, icon, money, type, stype) VALUES (?, ?, 'a', '', 9, 1, 1)"),
            {bookId * 10 + 4, uid});
        run(QStringLiteral("INSERT INTO user_card (id, userid, cardno) VALUES (?, ?, '6222020200112233445')"),
            {bookId * 10 + 5, uid});
        run(QStringLiteral("INSERT INTO user_budget (budgetid, userid, bookid, type, typeinfo, flag, money) "
                           "VALUES (?, ?, ?, 0, '2026', 0, 100)"),
            {bookId * 10 + 6, uid, bookId});
        run(QStringLiteral("INSERT INTO user_installment (id, userid, totalmoney, totalfee, money, fee, data) "
                           "VALUES (?, ?, 1, 0, 1, 0, '{}')"),
            {bookId * 10 + 7, uid});
        run(QStringLiteral("INSERT INTO user_repeattask (id, userid, data) VALUES (?, ?, '{}')"), {bookId * 10 + 8, uid});
        run(QStringLiteral("INSERT INTO user_log (logid, userid, time, message) VALUES (?, ?, 1, 'x')"), {bookId * 10 + 9, uid});
        KV::saveSysString(uid + QStringLiteral("_time_last_refresh_assets"), QStringLiteral("1"));
        KV::saveSysString(uid + QStringLiteral("_confu_budget"), QStringLiteral("on"));
    }
    qint64 rowsOf(const QString& uid, qint64 bookId) {
        qint64 n = 0;
        for (const char* table : {"user_bill", "category"})
            n += count(QStringLiteral("SELECT count(*) FROM %1 WHERE userid=? OR bookid=?").arg(QLatin1String(table)),
                       {uid, bookId});
        n += count(QStringLiteral("SELECT count(*) FROM book_member WHERE bookid=?"), {bookId});
        n += count(QStringLiteral("SELECT count(*) FROM user_book2 WHERE userid=? OR bookid=?"), {uid, bookId});
        for (const char* table : {"user_asset", "user_card", "user_budget", "user_installment", "user_repeattask", "user_log"})
            n += count(QStringLiteral("SELECT count(*) FROM %1 WHERE userid=?").arg(QLatin1String(table)), {uid});
        return n;
    }
    // The password screen of the deletion, reached through the risk
    // screen, with the password typed.
    QWidget* passwordScreen() {
        stage();
        auto* risk = push(new DeleteAccoutnStep1());
        tap(risk->findChild<QWidget*>(QStringLiteral("deleteAccountRiskNext")));
        EXPECT_TRUE(waitUntil([&] { return qobject_cast<DeleteAccountByPwd*>(window->navigator()->currentPage()); }));
        QWidget* page = window->navigator()->currentPage();
        auto* field = page->findChild<QLineEdit*>(QStringLiteral("deleteAccountPassword"));
        EXPECT_NE(field, nullptr);
        if (field) QTest::keyClicks(field, QStringLiteral("secret1"));
        return page;
    }
    // Through the screens, as the user deletes the account, until the
    // deletion has signed the user out and the erase has ended.
    void deleteThroughScreens() {
        QWidget* page = passwordScreen();
        QTest::mouseClick(page->findChild<ProcessButton*>(QStringLiteral("deleteAccountConfirm")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return !AccountManager::isLogin() && window->busyWords().isEmpty(); }));
    }
    // One row each; a value not given keeps the column's default.
    void addBill(qint64 id, const char* user, qint64 book, qint64 status, const QVariant& category = {},
                 const char* images = nullptr) {
        run(QStringLiteral("INSERT INTO user_bill (id, userid, money, bookid, status, cateid, images) "
                           "VALUES (?, ?, 1, ?, ?, ?, ?)"),
            {id, QString::fromUtf8(user), book, status, category, images ? QVariant(QString::fromUtf8(images)) : QVariant()});
    }
    void addCategory(qint64 id, const char* user, qint64 book, qint64 parent = -1, qint64 level = 1) {
        run(QStringLiteral("INSERT INTO category (id, name, userid, bookid, parentid, level) VALUES (?, 'c', ?, ?, ?, ?)"),
            {id, QString::fromUtf8(user), book, parent, level});
    }
    // Keyed by the book and the member, as "55u7".
    void addMember(qint64 book, const char* member, const QVariant& avatar = {}) {
        const QString id = QString::fromUtf8(member);
        run(QStringLiteral("INSERT INTO book_member (pkey, id, name, avatar, bookid) VALUES (?, ?, 'M', ?, ?)"),
            {QString::number(book) + id, id, avatar, book});
    }
    // The keys left in a table, in order, joined by commas.
    std::string keysLeft(const char* table, const char* key) {
        const QString sql = QStringLiteral("SELECT group_concat(k) FROM (SELECT %2 AS k FROM %1 ORDER BY %2)")
                                .arg(QLatin1String(table), QLatin1String(key));
        return sqlexec::scalar(ledger(), sql).value_or(QVariant()).toString().toStdString();
    }
    // The settings file as it is on disk now, without waiting for a write.
    QByteArray settingsOnDisk() const {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(AccountEraseTest, AConfirmedDeletionLeavesNothingOfTheUserAndEverythingOfOthers) {
    login(Json{{"id", "u42"}, {"name", "Ann"}, {"platform", 6}, {"email", "ann@example.com"}});
    seed(QStringLiteral("u42"), 42);
    seed(QStringLiteral("u7"), 7);
    run(QStringLiteral("INSERT INTO user_bill (id, userid, money, bookid, remark) VALUES (900, '', 3, -1, 'signed out')"));
    ASSERT_EQ(rowsOf(QStringLiteral("u42"), 42), 11);
    ASSERT_TRUE(KV::flush());
    ASSERT_TRUE(settingsOnDisk().contains("u_actok_u42"));

    deleteThroughScreens();
    ASSERT_FALSE(AccountManager::isLogin());

    // In the deleted user's book, the other member's bill and membership stay.
    EXPECT_EQ(rowsOf(QStringLiteral("u42"), 42), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM user_bill WHERE id=422 AND userid='member'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM book_member WHERE bookid=42 AND id='m'")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("u7"), 7), 11) << "another user's rows stay";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM user_bill WHERE id=900")), 1) << "a signed-out bill stays";
    // On disk at once: the program may end right after.
    const QByteArray onDisk = settingsOnDisk();
    EXPECT_FALSE(onDisk.contains("u42_")) << onDisk.toStdString();
    EXPECT_FALSE(onDisk.contains("u_actok_u42"));
    EXPECT_TRUE(onDisk.contains("u7_confu_budget"));
    EXPECT_TRUE(toasts.texts().filter(QStringLiteral("操作失败")).isEmpty());
}

// The default book (-1) is every user's and holds the bills recorded signed
// out; a shared book may be held by another user of this device too. The
// deleted user's rows go, wherever they are; nobody else's.
TEST_F(AccountEraseTest, SharedBooksAndTheDefaultBookLoseOnlyTheDeletedUsersRows) {
    login(Json{{"id", "u42"}, {"name", "Ann"}, {"platform", 6}, {"email", "ann@example.com"}});
    // The deleted user's stored book list holds the default book; book 55 is
    // u7's, shared with u42; book 60 is u42's, but u7, a member, recorded a
    // bill there that is not sent yet (the owner's list names no member).
    run(QStringLiteral("INSERT INTO user_book2 (bookid, userid, name) VALUES (-1, 'u42', '默认账本')"));
    run(QStringLiteral("INSERT INTO user_book2 (bookid, userid, memberid, name) VALUES (55, 'u7', 'u42', 's')"));
    run(QStringLiteral("INSERT INTO user_book2 (bookid, userid, name) VALUES (60, 'u42', 't')"));
    run(QStringLiteral("INSERT INTO user_book2 (bookid, userid, name) VALUES (42, 'u42', 'mine')"));
    const struct {
        qint64 id;
        const char* user;
        qint64 book;
        qint64 status;
    } bills[] = {
        {1, "u42", -1, 1}, {2, "u42", -1, 1}, {3, "u42", -1, 2},                     // the deleted user's
        {11, "u7", -1, 1}, {12, "u7", -1, 1}, {13, "u7", -1, 1}, {14, "u7", -1, 2},  // another user's, two
        {15, "u7", -1, 0},                                                            // changes never sent
        {21, "", -1, 2},   {22, "", -1, 2},                                           // signed out
        {31, "u42", 55, 1}, {32, "u7", 55, 1}, {33, "u9", 55, 1},
        {41, "u42", 60, 1}, {42, "u7", 60, 2}, {43, "u9", 60, 1},
        {51, "u42", 42, 1}, {52, "u9", 42, 1},                                        // a book only u42 held
    };
    for (const auto& b : bills) addBill(b.id, b.user, b.book, b.status);
    addCategory(101, "u42", -1);
    addCategory(102, "u7", -1);
    addCategory(103, "u10001", -1);
    addCategory(104, "u42", 55);
    addCategory(105, "u42", 60);
    addCategory(106, "u42", 42);
    addMember(-1, "u42");
    addMember(-1, "u7");
    addMember(55, "u42");
    addMember(55, "u7");
    addMember(42, "u9");

    deleteThroughScreens();
    ASSERT_FALSE(AccountManager::isLogin());

    EXPECT_EQ(keysLeft("user_bill", "id"), "11,12,13,14,15,21,22,32,33,42,43,52");
    EXPECT_EQ(keysLeft("category", "id"), "102,103");
    EXPECT_EQ(keysLeft("book_member", "pkey"), "-1u7,42u9,55u7");
    EXPECT_EQ(keysLeft("user_book2", "bookid"), "55");
}

// Book 42 is u42's, shared with u9. u9's own book list named it, but u42's
// list, stored later on this device, overwrote that row, so it names u42
// alone. u9's synced bills and category there stay, and so do the book's
// categories that u9's bills file under; u42's unused one goes.
TEST_F(AccountEraseTest, ABookRowNamingOnlyTheDeletedUserKeepsTheOtherUsersRows) {
    login(Json{{"id", "u42"}, {"name", "Ann"}, {"platform", 6}, {"email", "ann@example.com"}});
    run(QStringLiteral("INSERT INTO user_book2 (bookid, userid, name) VALUES (42, 'u42', 'trip')"));
    addBill(1, "u42", 42, 1, 900);
    addBill(2, "u42", 42, 2);
    addBill(11, "u9", 42, 1, 901);
    addBill(12, "u9", 42, 1, 900);
    addBill(13, "u9", 42, 1, 904);
    addCategory(900, "u42", 42);
    addCategory(901, "u9", 42);
    addCategory(902, "u42", 42);
    addCategory(903, "u42", 42);
    addCategory(904, "u42", 42, 903, 2);  // a child of 903
    addMember(42, "u42");
    addMember(42, "u9");

    deleteThroughScreens();
    ASSERT_FALSE(AccountManager::isLogin());

    EXPECT_EQ(keysLeft("user_bill", "id"), "11,12,13");
    EXPECT_EQ(keysLeft("category", "id"), "900,901,903,904");
    EXPECT_EQ(keysLeft("book_member", "pkey"), "42u9");
    EXPECT_EQ(keysLeft("user_book2", "bookid"), "");
}

// The picture cache keeps receipt photos and avatars as plain files, named
// by their address. The user's go, under every host and size they may have
// been shown in; a picture that someone else's row still shows stays.
TEST_F(AccountEraseTest, TheUsersCachedPicturesAndAvatarGoAndNobodyElses) {
    const QString avatar = QStringLiteral("https://avatar.example/u42.png!velmorawebp");
    login(Json{{"id", "u42"}, {"name", "Ann"}, {"platform", 6}, {"email", "ann@example.com"}, {"avatar", avatar.toStdString()}});
    addBill(1, "u42", -1, 1, {}, R"(["u42/receipt.jpg","shared/receipt.jpg"])");
    addBill(2, "u42", 55, 1, {}, R"(["https://pics.example/u42/full.jpg"])");
    addBill(3, "u7", 55, 1, {}, R"(["shared/receipt.jpg","u7/receipt.jpg"])");
    addBill(4, "", -1, 2, {}, R"(["nobody/receipt.jpg"])");  // recorded signed out
    // u42's membership of book 55 shows an older avatar.
    const QString oldAvatar = QStringLiteral("https://avatar.example/u42-old.png!velmorawebp");
    const QString theirAvatar = QStringLiteral("https://avatar.example/u7.png!velmorawebp");
    addMember(55, "u42", oldAvatar);
    addMember(55, "u7", theirAvatar);

    // Each picture shown in both sizes, first from the mainland host, then
    // from the overseas one once the user switched regions.
    std::vector<std::pair<QString, bool>> cached;  // address, stays
    for (const bool overseas : {false, true}) {
        HostConfig::updateLocation(overseas);
        for (const auto& [key, stays] :
             {std::pair{"u42/receipt.jpg", false}, {"https://pics.example/u42/full.jpg", false},
              {"shared/receipt.jpg", true}, {"u7/receipt.jpg", true}, {"nobody/receipt.jpg", true}})
            for (const bool small : {true, false})
                cached.emplace_back(Bill::getImageUrls(QString::fromUtf8(key), small), stays);
    }
    cached.emplace_back(avatar, false);
    cached.emplace_back(oldAvatar, false);
    cached.emplace_back(theirAvatar, true);
    cached.emplace_back(QStringLiteral("https://icons.example/food.png"), true);
    for (const auto& [address, stays] : cached) ASSERT_TRUE(ImageCache::instance().put(address, "picture"));

    deleteThroughScreens();
    ASSERT_FALSE(AccountManager::isLogin());

    for (const auto& [address, stays] : cached)
        EXPECT_EQ(QFile::exists(ImageCache::instance().filePathFor(address)), stays) << address.toStdString();
    EXPECT_TRUE(toasts.texts().filter(QStringLiteral("操作失败")).isEmpty());
}

// What a category made on this device was exchanged for on the server is
// remembered for the user whose sync made the exchange: the deleted user's
// exchanges go, another user's of the same device category stay. A row kept
// from before exchanges named their user counts as the user's whose stored
// category it names.
TEST_F(AccountEraseTest, TheUsersCategoryExchangesGoAndNobodyElses) {
    login(Json{{"id", "u42"}, {"name", "Ann"}, {"platform", 6}, {"email", "ann@example.com"}});
    addCategory(5000, "u10001", -1);  // the signed-out set
    const auto serverCategory = [](qint64 id, const char* user) {
        Category c(QStringLiteral("旅行"), 0);
        c.id = id;
        c.bookId = -1;
        c.userid = QString::fromUtf8(user);
        return c;
    };
    const CategoryDao categories;
    ASSERT_TRUE(categories.refileUnsentBills(5000, serverCategory(900, "u42"), QStringLiteral("u42")));
    ASSERT_TRUE(categories.refileUnsentBills(5000, serverCategory(901, "u7"), QStringLiteral("u7")));
    ASSERT_TRUE(categories.saveAll({serverCategory(902, "u42"), serverCategory(903, "u7")}));
    run(QStringLiteral("INSERT INTO key_value (key, value) VALUES ('category_exchange_5001', '902')"));
    run(QStringLiteral("INSERT INTO key_value (key, value) VALUES ('category_exchange_5002', '903')"));
    // u7 still files a bill under its category.
    addBill(1, "u7", -1, 1, 901);

    deleteThroughScreens();
    ASSERT_FALSE(AccountManager::isLogin());

    const QString exchanges = QStringLiteral(R"(SELECT group_concat(value) FROM (SELECT value FROM key_value )"
                                             R"(WHERE key LIKE 'category\_exchange\_%' ESCAPE '\' ORDER BY value))");
    EXPECT_EQ(sqlexec::scalar(ledger(), exchanges).value_or(QVariant()).toString(), QStringLiteral("901,903"));
}

// The deleted user holds 100,000 bills, a tenth of them with a picture,
// beside another user's: the window keeps every turn within its budget
// while the user's rows and pictures go, shows that it is working and takes
// no second press; the other user's rows and pictures stay.
TEST_F(AccountEraseTest, ErasingALargeAccountKeepsTheWindowAnsweringAndTakesNoSecondPress) {
    login(Json{{"id", "u42"}, {"name", "Ann"}, {"platform", 6}, {"email", "ann@example.com"}});
    ASSERT_TRUE(large_ledger::addBills(1, 100000, QStringLiteral("u42"), -1));
    ASSERT_TRUE(large_ledger::addBills(200001, 2000, QStringLiteral("u7"), -1));
    // Ids of their own: book 30000's rows are 300001 to 300009.
    seed(QStringLiteral("u7"), 30000);
    const qint64 othersRows = rowsOf(QStringLiteral("u7"), 30000);
    const QString mine = Bill::getImageUrls(QStringLiteral("bill/1.jpg"), true);
    const QString theirs = Bill::getImageUrls(QStringLiteral("bill/200001.jpg"), true);
    ASSERT_TRUE(ImageCache::instance().put(mine, "picture"));
    ASSERT_TRUE(ImageCache::instance().put(theirs, "picture"));
    QPointer<QWidget> page = passwordScreen();
    auto* confirm = page->findChild<ProcessButton*>(QStringLiteral("deleteAccountConfirm"));
    ASSERT_NE(confirm, nullptr);

    std::optional<LongestTurn> turns;
    turns.emplace();
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->busyWords() == QStringLiteral("正在清除本机数据…"); }))
        << "no sign of the work while the user's data goes";
    // Pressed again while the rows go: no second deletion is sent.
    if (page) QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window->busyWords().isEmpty(); })) << "the busy sign did not go";
    EXPECT_TRUE(keptToTheTurnBudget(*turns));
    turns.reset();

    EXPECT_EQ(server->requestsTo(QStringLiteral("/account/cancelaccount")).size(), 1u);
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM user_bill WHERE userid='u42'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM user_bill WHERE userid='u7'")), 2000 + 1);
    EXPECT_EQ(rowsOf(QStringLiteral("u7"), 30000), othersRows) << "another user's rows stay";
    EXPECT_FALSE(QFile::exists(ImageCache::instance().filePathFor(mine)));
    EXPECT_TRUE(QFile::exists(ImageCache::instance().filePathFor(theirs)));
    EXPECT_TRUE(toasts.texts().filter(QStringLiteral("操作失败")).isEmpty());
}

TEST_F(AccountEraseTest, ARefusedDeletionKeepsEverything) {
    login(Json{{"id", "u42"}, {"name", "Ann"}, {"platform", 6}, {"email", "ann@example.com"}});
    seed(QStringLiteral("u42"), 42);
    server->replyJson(QStringLiteral("/account/cancelaccount"), Json{{"ec", 8888}, {"em", R"({"code":1,"msg":"密码错误"})"}});
    stage();
    auto* risk = push(new DeleteAccoutnStep1());
    tap(risk->findChild<QWidget*>(QStringLiteral("deleteAccountRiskNext")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DeleteAccountByPwd*>(window->navigator()->currentPage()); }));
    QWidget* page = window->navigator()->currentPage();
    QTest::keyClicks(page->findChild<QLineEdit*>(QStringLiteral("deleteAccountPassword")), QStringLiteral("wrong1"));
    QTest::mouseClick(page->findChild<ProcessButton*>(QStringLiteral("deleteAccountConfirm")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toasts.texts().contains(QStringLiteral("密码错误")); }));
    EXPECT_TRUE(AccountManager::isLogin());
    EXPECT_EQ(rowsOf(QStringLiteral("u42"), 42), 11);
}

}  // namespace
