/*
 * Gives a test of bill details a known ledger, login and server, and turns what an action does
 * into plain data to compare. SetUp() builds outwards from the account: login, current book,
 * default routes, fake server, then the hook and the listeners that append to `dialogs` and
 * `events`. TearDown() waits for a running synchronisation first and then takes the same global
 * state apart. The static helpers make bills and accounts in memory; store() must write them
 * before code that reads the database can find them.
 */
#pragma once

#include "account/AccountManager.h"
#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/User.h"
#include "book/BookManager.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/UserApiConfigs.h"
#include "core/database/DBProvider.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "core/sync/DataSyncer.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "ui/bill/bill_handler.h"
#include "ui/bill/subpage/BillPreviewSheet.h"
#include "ui/bill/widget/BillItemRoutes.h"
#include "utils/platform_utils.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <memory>

// Logged in as "A" with book 7 current, Shanghai time, the request layer
// pointed at a fake server, the confirmation dialog captured instead of
// shown; records the bus events a deletion sends ("asset.detail_change_single
// 3" names the account).
class BillDetailTestBase : public AppTestBase {
protected:
    // bill() stamps this id on what it makes and SetUp() switches to it, so such bills belong to
    // the current book.
    static constexpr qint64 kBook = 7;

    // One captured confirmation. A test answers it by calling a callback kept in `options`, as
    // there is no button to click.
    struct Confirmation {
        QString title;
        QString message;
        platform_utils::DialogReactOptions options;
    };

    // The login precedes the switch to the book, which is built for "A", and the server must exist
    // before its address goes into the host configuration. A fatal failure in here makes gtest
    // skip the test body, but TearDown() still runs.
    void SetUp() override {
        AppTestBase::SetUp();
        UserApiConfigs::resetForTests();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        loginAs(QStringLiteral("A"));
        ASSERT_TRUE(BookManager::bookManager().switchBook(Book(kBook, QStringLiteral("A")), false));
        // These route tables are shared by the whole process and tests replace entries in them,
        // hence the defaults here and again in TearDown().
        BillItemRoutes::instance() = BillItemRoutes::defaults();
        bill_handler::EditRoutes::instance() = bill_handler::EditRoutes::defaults();
        BillPreviewRoutes::instance() = BillPreviewRoutes::defaults();

        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<FakePackage>());
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        // A deletion starts the synchroniser without waiting: answer it, so
        // that no failure toast arrives in the middle of a later check.
        server->replyJson(QStringLiteral("/bill/syncall"), Json{{"ec", 200}, {"data", Json::object()}});

        platform_utils::setDialogReactHook([this](QWidget*, const QString& title, const QString& message,
                                                  const platform_utils::DialogReactOptions& options) {
            dialogs.push_back({title, message, options});
        });
        // The pointer form of any_cast gives null for another type instead of throwing, so the
        // handler can try Asset, then Bill, then fall back to the bare name. A deleted bill 1 is
        // recorded as "bill.delete 1 status 0".
        for (const char* name : {"asset.detail_change_single", "asset.refresh_local", "bill.delete"}) {
            const QString n = QString::fromLatin1(name);
            auto h = EventBus::makeHandler([this, n](const EventPayload& p) {
                if (const auto* a = std::any_cast<Asset>(&p))
                    events << QStringLiteral("%1 %2").arg(n).arg(a->assetId);
                else if (const auto* b = std::any_cast<Bill>(&p))
                    events << QStringLiteral("%1 %2 status %3").arg(n).arg(b->id).arg(b->status);
                else
                    events << n;
            });
            EventBus::eventBus().addListener(n, h);
            // Name and handler are kept together because removing a listener takes both. The
            // handler captures `this`, so it has to be removed before the fixture goes.
            _handlers.emplace_back(n, h);
        }
    }

    void TearDown() override {
        // A deletion's synchronisation ends with its test: one still under
        // way would carry this test's bills to the next test's server.
        EXPECT_TRUE(waitUntil([] { return !DataSyncer::dataSyncer().isRunning(); }))
            << "a synchronisation outlived its test";
        for (const auto& [name, h] : _handlers) EventBus::eventBus().removeListener(name, h);
        platform_utils::setDialogReactHook({});
        BillItemRoutes::instance() = BillItemRoutes::defaults();
        bill_handler::EditRoutes::instance() = bill_handler::EditRoutes::defaults();
        BillPreviewRoutes::instance() = BillPreviewRoutes::defaults();
        // Gives queued events their turn while the server and the login still stand.
        pumpEvents(20);
        AbsRequest::dropCachedClient();
        server.reset();
        HostConfig::resetForTests();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        AppTestBase::TearDown();
    }

    // ASSERT leaves only this helper, not its caller; the same holds for store(). The caller runs
    // on with the failure recorded.
    static void loginAs(const QString& id) {
        User u;
        u.id = id;
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }

    // Reads its arguments as local time and so relies on `zone`; without that the stored second
    // would depend on the machine.
    static qint64 secAt(int y, int m, int d, int hour = 12, int minute = 0) {
        return QDateTime(QDate(y, m, d), QTime(hour, minute)).toSecsSinceEpoch();
    }

    // A synchronised bill of "A" in the current book.
    static Bill bill(qint64 id, qint64 type, double money) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("A");
        b.bookId = kBook;
        b.type = type;
        b.money = money;
        b.time = secAt(2026, 12, 3, 9, 30);
        b.status = Bill::STATUS_SYNCED;
        return b;
    }
    // Creates the extra part on first use, so that a caller can set one field of it. The reference
    // points into `b`.
    static BillExtra& extraOf(Bill& b) {
        if (!b.extra) b.extra = BillExtra{};
        return *b.extra;
    }
    // The type follows from `stype`: borrowed or lent makes a debt account, any other value a
    // funds account.
    static Asset account(qint64 id, double money, qint64 stype = 12) {
        Asset a;
        a.assetId = id;
        a.userid = QStringLiteral("A");
        a.name = QStringLiteral("Account %1").arg(id);
        a.money = money;
        a.stype = stype;
        a.type = stype == Asset::STYPE_BORROWED || stype == Asset::STYPE_LENT ? Asset::TYPE_DEBT : Asset::TYPE_FUNDS;
        a.icon = QStringLiteral("bank_card");
        a.createtime = 1700000000;
        return a;
    }
    // `balance` goes to the account, `principal` and `totalpay` to its loan record. Nothing ties
    // the three figures together, so the caller picks ones that agree.
    static Asset debt(qint64 id, qint64 stype, double balance, double principal, double totalpay) {
        Asset a = account(id, balance, stype);
        LoanInfo loan;
        loan.money = principal;
        loan.totalpay = totalpay;
        a.loanInfo = loan;
        return a;
    }

    // Every later write of the account's row fails, as a full or broken
    // disk would make it, until the returned trigger name is dropped.
    static QString refuseWritesOf(qint64 assetId) {
        QSqlQuery q(*DBProvider::db().database());
        // The name carries the account id, "refuse_asset_3" for account 3, so several accounts can
        // be refused side by side.
        const QString name = QStringLiteral("refuse_asset_%1").arg(assetId);
        EXPECT_TRUE(q.exec(QStringLiteral("CREATE TEMP TRIGGER %1 BEFORE UPDATE ON user_asset WHEN OLD.id = %2 "
                                          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                               .arg(name)
                               .arg(assetId)))
            << q.lastError().text().toStdString();
        return name;
    }
    // Takes the name that refuseWritesOf() returned; a trigger that does not exist fails the
    // check.
    static void allowWrites(const QString& trigger) {
        QSqlQuery q(*DBProvider::db().database());
        EXPECT_TRUE(q.exec(QStringLiteral("DROP TRIGGER %1").arg(trigger)));
    }

    static void store(const Bill& b) { ASSERT_TRUE(BillDao().saveAll({b})); }
    static void store(const Asset& a) { ASSERT_TRUE(AssetDao().insertOrReplace(a)); }
    // Reads the row anew, so a test sees what was saved and not its own copy. A bill marked
    // deleted is still found, with its status.
    static std::optional<Bill> storedBill(qint64 id) { return BillDao().findById(Json(id)); }
    static std::optional<Asset> storedAsset(qint64 id) { return AssetDao().findById(Json(id)); }
    static double balance(qint64 id) {
        const auto a = storedAsset(id);
        // A missing account yields a figure no test expects, so the comparison fails with a number
        // instead of reading an empty optional.
        return a ? a->money : -999999;
    }

    std::unique_ptr<FakeServer> server;
    ToastRecorder toasts;
    QStringList events;
    std::vector<Confirmation> dialogs;
    ScopedTimeZone zone{"Asia/Shanghai"};

private:
    class FakePackage : public IPackageInfo {
    public:
        PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
    };
    std::vector<std::pair<QString, EventHandler>> _handlers;
};
