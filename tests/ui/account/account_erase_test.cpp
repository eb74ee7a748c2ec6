// What a confirmed account deletion leaves on the device: nothing of the
// deleted user (rows and settings), everything of anyone else.
#include "account_fixture.h"

#include "core/database/DBProvider.h"
#include "core/database/SqlExec.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/widget/buttons.h"

#include <QFile>
#include <QLineEdit>

namespace {

class AccountEraseTest : public AccountScreenTest {
protected:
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

    // Through the screens, as the user deletes the account.
    stage();
    auto* risk = push(new DeleteAccoutnStep1());
    tap(risk->findChild<QWidget*>(QStringLiteral("deleteAccountRiskNext")));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DeleteAccountByPwd*>(window->navigator()->currentPage()); }));
    QWidget* page = window->navigator()->currentPage();
    auto* field = page->findChild<QLineEdit*>(QStringLiteral("deleteAccountPassword"));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("secret1"));
    QTest::mouseClick(page->findChild<ProcessButton*>(QStringLiteral("deleteAccountConfirm")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return !AccountManager::isLogin(); }));

    EXPECT_EQ(rowsOf(QStringLiteral("u42"), 42), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("u7"), 7), 11) << "another user's rows stay";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM user_bill WHERE id=900")), 1) << "a signed-out bill stays";
    // On disk at once: the program may end right after.
    const QByteArray onDisk = settingsOnDisk();
    EXPECT_FALSE(onDisk.contains("u42_")) << onDisk.toStdString();
    EXPECT_FALSE(onDisk.contains("u_actok_u42"));
    EXPECT_TRUE(onDisk.contains("u7_confu_budget"));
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
