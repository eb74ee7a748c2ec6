/*
 * Tests whether an answer that arrives late still writes to the device. The check holds a reply at
 * the fake server, changes who is signed in, and takes one text snapshot of the ledger and
 * settings before the reply is let go and one after it is handled. The two snapshots must differ
 * if the user stayed and match otherwise; a mismatch is reported as added and removed lines.
 */
#include "support/UserTurns.h"

#include "account/AccountManager.h"
#include "bean/User.h"
#include "core/database/DBProvider.h"
#include "core/json.h"
#include "core/platform/PlatformServices.h"
#include "core/platform/PreferencesStore.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/asset/run_deferred.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace user_turns {

void letHappen(Meanwhile what, const std::function<void()>& othersRows) {
    switch (what) {
    case Meanwhile::Nothing:
        return;
    case Meanwhile::SignedOut:
        AccountManager::onLogout();
        return;
    case Meanwhile::OtherUser: {
        AccountManager::onLogout();
        User other;
        other.id = QStringLiteral("B");
        other.name = QStringLiteral("Bea");
        ASSERT_TRUE(AccountManager::onPreLogin(other, QStringLiteral("token-b")));
        ASSERT_TRUE(runTask(AccountManager::afterLogin()));
        // The default argument is an empty function, and calling that would throw.
        if (othersRows) othersRows();
        return;
    }
    case Meanwhile::Erased:
        ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
        return;
    }
}

QStringList deviceState() {
    QStringList lines;
    QSqlDatabase* db = DBProvider::db().database();
    EXPECT_NE(db, nullptr);
    if (db) {
        QStringList tables;
        QSqlQuery names(*db);
        EXPECT_TRUE(names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")));
        while (names.next()) tables << names.value(0).toString();
        for (const QString& table : tables) {
            QSqlQuery rows(*db);
            // A table name from the schema itself, never from outside.
            EXPECT_TRUE(rows.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)));
            while (rows.next()) {
                // The table name leads, so equal rows of two tables stay apart: values 7 and x in
                // table t give "t|7|x".
                QStringList values{table};
                for (int i = 0; i < rows.record().count(); ++i) values << rows.value(i).toString();
                lines << values.join(QLatin1Char('|'));
            }
        }
    }
    if (IPreferencesStore* settings = Platform::preferences()) {
        for (const std::string& key : settings->keys()) {
            const auto value = settings->get(key);
            lines << QStringLiteral("setting|%1|%2").arg(QString::fromStdString(key),
                                                         value ? QString::fromStdString(value->dump()) : QString());
        }
    }
    // The row queries name no order, so sorting is what lets two snapshots be compared with ==.
    lines.sort();
    return lines;
}

// A changed row shows twice: before {a, b} and after {a, c} give "+ c", then "- b". Sets ignore
// how often a line repeats, so a change in repeats alone gives an empty text.
QString difference(const QStringList& before, const QStringList& after) {
    const QSet<QString> was(before.begin(), before.end());
    const QSet<QString> is(after.begin(), after.end());
    QStringList out;
    for (const QString& line : after)
        if (!was.contains(line)) out << QStringLiteral("+ ") + line;
    for (const QString& line : before)
        if (!is.contains(line)) out << QStringLiteral("- ") + line;
    return out.join(QLatin1Char('\n'));
}

void checkAnswer(FakeServer& server, const Road& road, Meanwhile what, const std::function<void()>& othersRows) {
    server.releaseHeld();
    server.clearRequests();
    server.replyJson(road.path, road.answer);
    // Held before the start, or the answer could land before the user changes.
    server.holdReplies(road.path);
    road.start();
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; })) << "no request held";
    letHappen(what, othersRows);
    // Taken after the change of user, so the writes of the logout, login or erase are in both
    // snapshots and don't count as the answer's.
    const QStringList before = deviceState();
    server.releaseHeld();
    ASSERT_TRUE(waitForRequests()) << "the answer was not handled";
    runDeferred();
    const QStringList after = deviceState();
    if (what == Meanwhile::Nothing) {
        EXPECT_NE(after, before) << "the answer was not stored";
    } else {
        EXPECT_TRUE(after == before) << difference(before, after).toStdString();
    }
}

}  // namespace user_turns
