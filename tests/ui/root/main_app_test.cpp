#include "core/KV.h"
#include "core/QuitSignals.h"
#include "core/json_parse.h"
#include "account/AccountManager.h"
#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "support/FakeServer.h"
#include "core/database/DBProvider.h"
#include "core/sync/DataSyncer.h"
#include "database/BillDao.h"
#include "core/database/SqlExec.h"
#include "core/platform/PlatformServices.h"
#include "core/platform/window_fit.h"
#include "core/platform/linux/LinuxPlatform.h"
#include "generated/LocalizationScope.h"
#include "main_app.h"
#include "support/TestSupport.h"
#include "ui/root/AppRoutes.h"
#include "ui/root/MainAppWidget.h"
#include "core/auth/local_auth.h"
#include "ui/auth/lock/SecurityProtectOptionSheet.h"
#include "ui/theme/ThemeManager.h"
#include "support/ScreenCheck.h"

#include <algorithm>
#include <QAbstractButton>
#include <QCalendarWidget>
#include <QMainWindow>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QLoggingCategory>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <QThread>
#include <cstdio>
#include <sqlite3.h>

namespace {

class RootScreenTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AppRoutes::instance() = AppRoutes{};
        AppRoutes::instance().lockPage = [this](QWidget* parent, int type, std::function<void(bool)> onResult) {
            lockType = type;
            unlock = std::move(onResult);
            return new QLabel(QStringLiteral("locked"), parent);
        };
    }
    void TearDown() override {
        AppRoutes::instance() = AppRoutes{};
        local_auth::setHashIterationsForTests(0);
        AppTestBase::TearDown();
    }
    int lockType = 0;
    std::function<void(bool)> unlock;
};

TEST_F(RootScreenTest, NoLockShowsTheHomeScreenAlone) {
    MainAppWidget root;
    root.start();
    EXPECT_FALSE(root.isLocked());
    ASSERT_NE(root.homePage(), nullptr);
}

TEST_F(RootScreenTest, LockIsDueAtColdStartAndAfterMoreThanSixtySecondsAway) {
    FakeClock clock(1'000'000);
    KV::saveUserInt("securityProtect", 2);
    MainAppWidget root;
    root.start();
    EXPECT_TRUE(root.isLocked());
    EXPECT_EQ(lockType, 2);

    unlock(false);  // a failed unlock keeps the lock
    EXPECT_TRUE(root.isLocked());
    unlock(true);
    (void)waitUntil([&] { return !root.isLocked(); });
    EXPECT_FALSE(root.isLocked());

    root.onLifecycle(Qt::ApplicationHidden);
    clock.advance(59'000);
    root.onLifecycle(Qt::ApplicationActive);
    EXPECT_FALSE(root.isLocked());

    root.onLifecycle(Qt::ApplicationInactive);
    clock.advance(61'000);
    root.onLifecycle(Qt::ApplicationActive);
    EXPECT_TRUE(root.isLocked());
}

TEST_F(RootScreenTest, ExactlySixtySecondsIsNotEnough) {
    FakeClock clock(5'000'000);
    KV::saveUserInt("securityProtect", 1);
    MainAppWidget root;
    root.start();
    unlock(true);
    root.onLifecycle(Qt::ApplicationSuspended);
    clock.advance(60'000);
    root.onLifecycle(Qt::ApplicationActive);
    EXPECT_FALSE(root.isLocked());
}

TEST_F(RootScreenTest, AccountChangeReloadsTheLockType) {
    KV::saveUserInt("securityProtect", 2);
    MainAppWidget root;
    root.start();
    EXPECT_TRUE(root.isLocked());
    KV::saveUserInt("securityProtect", -1);  // logging out clears the lock
    EventBus::eventBus().sendEvent("account.change", false);
    (void)waitUntil([&] { return !root.isLocked(); });
    EXPECT_FALSE(root.isLocked());
    EXPECT_EQ(root.securityType(), -1);
}

// A lock chosen in the protection sheet is in force from that moment, and
// one cleared there is gone at once: no restart between.
TEST_F(RootScreenTest, ALockSetOrClearedInTheSheetIsInForceAtOnce) {
    FakeClock clock(2'000'000);
    local_auth::setHashIterationsForTests(1000);
    MainAppWidget root;
    root.resize(1200, 700);
    root.show();
    root.start();
    ASSERT_FALSE(root.isLocked());
    const auto tap = [&](const QString& name) {
        auto* row = root.findChild<QWidget*>(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, row->height() / 2));
        EXPECT_TRUE(waitForLayout());
    };
    const auto typePin = [&](const QString& digits) {
        for (QChar c : digits) {
            auto* key = root.findChild<QAbstractButton*>(QStringLiteral("pinKey.") + c);
            ASSERT_NE(key, nullptr);
            QTest::mouseClick(key, Qt::LeftButton);
        }
        EXPECT_TRUE(waitForLayout());
    };
    const auto awayFor = [&](qint64 ms) {
        root.onLifecycle(Qt::ApplicationHidden);
        clock.advance(ms);
        root.onLifecycle(Qt::ApplicationActive);
    };

    SecurityProtectOptionSheet::show(root.homePage(), {});
    ASSERT_TRUE(waitUntil([&] { return root.findChild<SecurityProtectOptionSheet*>() != nullptr; }));
    tap(QStringLiteral("securityRow.code"));
    typePin(QStringLiteral("2580"));
    typePin(QStringLiteral("2580"));
    ASSERT_EQ(local_auth::getSecurityProtectType(), 2);
    EXPECT_FALSE(root.isLocked()) << "whoever just set the PIN is at the screen";
    EXPECT_EQ(root.securityType(), 2);
    // Closing the sheet, a while at the screen, then away past the lock time.
    tap(QStringLiteral("securityRow.none"));
    ASSERT_EQ(local_auth::getSecurityProtectType(), -1);
    EXPECT_EQ(root.securityType(), -1);
    SecurityProtectOptionSheet::show(root.homePage(), {});
    ASSERT_TRUE(waitUntil([&] { return root.findChild<SecurityProtectOptionSheet*>() != nullptr; }));
    tap(QStringLiteral("securityRow.code"));
    typePin(QStringLiteral("1470"));
    typePin(QStringLiteral("1470"));
    clock.advance(90'000);
    awayFor(30'000);
    EXPECT_FALSE(root.isLocked()) << "away 30 s";
    awayFor(66'000);
    ASSERT_TRUE(root.isLocked()) << "away 66 s after the PIN was set";
    EXPECT_EQ(lockType, 2);
    unlock(true);
    ASSERT_TRUE(waitUntil([&] { return !root.isLocked(); }));

    // Cleared in the sheet: away as long again, no lock.
    tap(QStringLiteral("securityRow.code"));
    ASSERT_EQ(local_auth::getSecurityProtectType(), -1);
    awayFor(66'000);
    EXPECT_FALSE(root.isLocked());
    EXPECT_EQ(root.securityType(), -1);
}

TEST_F(RootScreenTest, QuickOpenOpensTheBillEditorAfterTheStartWhenUnlocked) {
    int opened = 0;
    AppRoutes::instance().openBillEditor = [&](QWidget*) { ++opened; };
    KV::saveUserBool("isQuickOpen", true);
    MainAppWidget root;
    root.start();
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, 0);  // not during the start itself
    // The editor follows after a short delay; a busy machine may take longer.
    EXPECT_TRUE(waitUntil([&] { return opened > 0; }));
    pumpEvents(100);  // a short look for a second opening
    EXPECT_EQ(opened, 1);
}

TEST_F(RootScreenTest, QuickOpenWaitsForTheUnlockWhenLocked) {
    int opened = 0;
    AppRoutes::instance().openBillEditor = [&](QWidget*) { ++opened; };
    KV::saveUserBool("isQuickOpen", true);
    KV::saveUserInt("securityProtect", 2);
    MainAppWidget root;
    root.start();
    pumpEvents(400);  // past the opening's delay: nothing opens while locked
    EXPECT_EQ(opened, 0);
    unlock(true);
    EXPECT_TRUE(waitUntil([&] { return opened > 0; }));
    pumpEvents(100);  // a short look for a second opening
    EXPECT_EQ(opened, 1);
}

class StartupTest : public AppTestBase {};

TEST_F(StartupTest, WindowOpensAtDefaultSizeThenAtTheLastSize) {
    AppEngine::initWindow();
    EXPECT_EQ(windowManager->size(), QSize(1200, 700));
    EXPECT_EQ(windowManager->minimum, QSize(400, 500));
    EXPECT_TRUE(windowManager->centered);
    EXPECT_TRUE(windowManager->visible);

    windowManager->setSize(QSize(900, 650));  // the user resizes
    reopenSettings();                         // restart
    auto fresh = std::make_shared<FakeWindowManager>();
    Platform::registerWindowManager(fresh);
    AppEngine::initWindow();
    EXPECT_EQ(fresh->size(), QSize(900, 650));
}

TEST_F(StartupTest, StoredSizesNoWindowCanHaveCountAsAbsent) {
    const struct {
        double width;
        double height;
        QSize expected;
    } cases[] = {
        {1e308, 1e308, QSize(1200, 700)},
        {-1e308, -3, QSize(1200, 700)},
        {0.5, 650.9, QSize(1200, 650)},
        {1e9, 640, QSize(1200, 640)},
    };
    for (const auto& c : cases) {
        KV::saveSysDouble(QStringLiteral("window_last_w"), c.width);
        KV::saveSysDouble(QStringLiteral("window_last_h"), c.height);
        reopenSettings();
        auto fresh = std::make_shared<FakeWindowManager>();
        Platform::registerWindowManager(fresh);
        AppEngine::initWindow();
        EXPECT_EQ(fresh->size(), c.expected) << c.width << " x " << c.height;
    }
}

TEST_F(StartupTest, ResizingForTwoSecondsWritesTheSettingsAFewTimesAndTheLastSizeIsRestored) {
    auto* store = dynamic_cast<JsonFilePreferencesStore*>(Platform::preferences());
    ASSERT_NE(store, nullptr);
    AppEngine::initWindow();
    ASSERT_TRUE(KV::flush());
    const int before = store->fileWrites();
    // A drag of the window edge: a resize event every few milliseconds, for
    // two seconds and at least 150 events (a loaded machine takes longer).
    QElapsedTimer drag;
    drag.start();
    int events = 0;
    QSize last;
    while (drag.elapsed() < 2000 || events < 150) {
        last = QSize(800 + events % 400, 600 + events % 300);
        windowManager->setSize(last);
        ++events;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(4);
    }
    const qint64 took = drag.elapsed();
    // The last change reaches the disk after the write delay.
    EXPECT_TRUE(waitUntil([&] {
        QFile file(settingsPath());
        if (!file.open(QIODevice::ReadOnly)) return false;
        const Json stored = jsonutil::parseGuardedOrDiscard(QString::fromUtf8(file.readAll()));
        return stored.is_object() && stored.value("window_last_w", Json()) == Json(double(last.width())) &&
               stored.value("window_last_h", Json()) == Json(double(last.height()));
    }));
    const int writes = store->fileWrites() - before;
    std::printf("resize: %d resize events in %lld ms gave %d settings file writes\n", events, took, writes);
    EXPECT_GE(writes, 1);
    // At most one write per write delay (six in two seconds), never one per event.
    EXPECT_LE(writes, took / JsonFilePreferencesStore::kWriteDelayMs + 2);

    reopenSettings();  // restart
    auto fresh = std::make_shared<FakeWindowManager>();
    Platform::registerWindowManager(fresh);
    AppEngine::initWindow();
    EXPECT_EQ(fresh->size(), last);
}

TEST_F(StartupTest, DamagedSettingsAreToldOnceAtStart) {
    ASSERT_TRUE(KV::flush());  // nothing pending would overwrite the damage
    {
        QFile f(settingsPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("{\"u_actok_u1\":");  // cut off mid-write
    }
    ToastRecorder toasts;
    reopenSettings();
    AppEngine::tellIfSettingsWereReset();
    AppEngine::tellIfSettingsWereReset();
    ASSERT_EQ(toasts.texts().size(), 1);
    EXPECT_TRUE(toasts.texts().front().contains(QStringLiteral("已恢复为默认设置")));
    EXPECT_TRUE(QFile::exists(settingsPath() + ".damaged"));

    reopenSettings();  // the next start found sound settings
    AppEngine::tellIfSettingsWereReset();
    EXPECT_EQ(toasts.texts().size(), 1);
}

// A screen's free area as the platform reports it.
class FakeScreen : public IScreenInfo {
public:
    explicit FakeScreen(QSize available) : _available(available) {}
    QSize availableSize() const override { return _available; }
    double devicePixelRatio() const override { return 1; }

private:
    QSize _available;
};

TEST(WindowFit, SizesKeepToTheFreeAreaOfTheScreen) {
    struct Case {
        QSize wanted, available, fitted;
    };
    const Case cases[] = {
        {{1200, 700}, {1920, 1160}, {1200, 700}},
        {{1800, 1200}, {1920, 1160}, {1800, 1160}},  // the saved size that hung
        {{1200, 700}, {960, 570}, {960, 570}},       // scale factor 2 on 1920 x 1200
        {{3000, 2000}, {1280, 760}, {1280, 760}},
        {{1200, 700}, {0, 0}, {1200, 700}},  // no screen known
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_fit::fitToArea(c.wanted, c.available), c.fitted) << c.wanted.width() << " " << c.available.width();
    EXPECT_EQ(window_fit::fitMinimumToArea({400, 500}, {960, 450}), QSize(400, 450));
    EXPECT_EQ(window_fit::fitMinimumToArea({400, 500}, {}), QSize(400, 500));
}

TEST_F(StartupTest, ARestoredSizeFitsTheScreen) {
    KV::saveSysDouble(QStringLiteral("window_last_w"), 1800);
    KV::saveSysDouble(QStringLiteral("window_last_h"), 1200);
    Platform::registerScreenInfo(std::make_shared<FakeScreen>(QSize(1920, 1160)));
    AppEngine::initWindow();
    EXPECT_EQ(windowManager->size(), QSize(1800, 1160));
    EXPECT_TRUE(windowManager->visible);

    // The same settings on a screen at scale factor 2: 960 x 600 less the panel.
    auto fresh = std::make_shared<FakeWindowManager>();
    Platform::registerWindowManager(fresh);
    Platform::registerScreenInfo(std::make_shared<FakeScreen>(QSize(960, 570)));
    AppEngine::initWindow();
    EXPECT_EQ(fresh->size(), QSize(960, 570));
    EXPECT_EQ(fresh->minimum, QSize(400, 500));
}

TEST_F(StartupTest, TheWindowHasAnIconAndDebugLinesAreOffUnlessAskedFor) {
    EXPECT_FALSE(AppEngine::appWindowIcon().isNull());
    EXPECT_FALSE(AppEngine::appWindowIcon().availableSizes().isEmpty());
    AppEngine::applyLoggingDefaults();
    EXPECT_FALSE(QLoggingCategory::defaultCategory()->isDebugEnabled());
    EXPECT_TRUE(QLoggingCategory::defaultCategory()->isWarningEnabled());
    QLoggingCategory::setFilterRules(QString());
}

TEST_F(StartupTest, MainShowsTheRootScreenOnlyAfterSetUp) {
    KV::resetForTests();
    AppEngine::main();
    ASSERT_NE(windowManager->content, nullptr);
    EXPECT_NE(dynamic_cast<MainAppWidget*>(windowManager->content), nullptr);
    EXPECT_TRUE(windowManager->visible);
    EXPECT_TRUE(KV::isReady());
    delete windowManager->content;
}

// The program's window is made before the texts' language is known, under
// the system's locale; month and weekday names on the screens follow the
// texts' language all the same (a Chinese screen says 十二月 and 周一, not
// "Dezember" and "Mo.").
TEST_F(StartupTest, DateNamesFollowTheTextsLanguageNotTheSystems) {
    KV::resetForTests();
    for (const char* system : {"de_DE", "C", "en_US"}) {
        SCOPED_TRACE(system);
        const ScopedLocale systemLocale(system);
        LocalizationScope::resetForTesting();
        auto window = std::make_unique<QMainWindow>();
        Platform::registerWindowManager(std::make_shared<LinuxWindowManager>(window.get()));
        AppEngine::main();
        auto* root = dynamic_cast<MainAppWidget*>(window->centralWidget());
        ASSERT_NE(root, nullptr);
        auto* calendar = new QCalendarWidget(root);
        EXPECT_EQ(calendar->locale().dayName(1, QLocale::ShortFormat), QStringLiteral("周一"));
        EXPECT_EQ(calendar->locale().standaloneMonthName(12), QStringLiteral("十二月"));
        Platform::registerWindowManager(windowManager);
    }
}

// Damaged ledgers, made from a real one the program wrote.
class DamagedLedgerTest : public AppTestBase {
public:  // the damage recipes below reach these through a pointer
    void SetUp() override {
        AppTestBase::SetUp();
        path = DBProvider::databasePath();
        makeLedger();
    }
    void makeLedger() {
        DBProvider::resetForTests();
        for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
        QSqlDatabase* db = DBProvider::db().database();
        ASSERT_NE(db, nullptr);
        // Enough bills for several pages.
        for (int i = 1; i <= 300; ++i) {
            ASSERT_TRUE(sqlexec::exec(*db,
                                      QStringLiteral("INSERT INTO user_bill (id, userid, money, status, time, remark) "
                                                     "VALUES (?, 'u1', 12.5, 1, 1700000000, ?)"),
                                      {i, QString(200, QLatin1Char('x'))}));
        }
        const auto rootOf = [db](const char* name) {
            return sqlexec::scalar(*db, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name=?"),
                                   {QString::fromLatin1(name)})
                .value_or(QVariant())
                .toInt();
        };
        billRoot = rootOf("user_bill");
        // An index that neither the month's read nor the unsent bills' read uses.
        spareIndexRoot = rootOf("user_bill_book_time");
        DBProvider::resetForTests();  // closes: the log goes into the file
        ASSERT_FALSE(QFile::exists(path + QStringLiteral("-wal")));
    }
    void TearDown() override {
        DBProvider::resetForTests();
        QFile::setPermissions(QFileInfo(path).absolutePath(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        AppTestBase::TearDown();
    }
    QByteArray bytes() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void write(const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    // Fills one page of the closed file with noise.
    void damagePage(int page) {
        QByteArray data = bytes();
        ASSERT_GT(page, 1);
        const qsizetype at = 4096 * qsizetype(page - 1);
        ASSERT_GE(data.size(), at + 4096);
        for (qsizetype i = at; i < at + 4096; ++i) data[i] = char(0xA5);
        write(data);
    }
    static bool signInU1() {
        AccountManager::init();
        User u;
        u.id = QStringLiteral("u1");
        return AccountManager::onPreLogin(u, QStringLiteral("token"));
    }
    // Starts the program as it starts for u1, signed in, its window shown at
    // that size; null when it did not start.
    MainAppWidget* startSignedIn(const QSize& size) {
        if (!signInU1()) return nullptr;
        DBProvider::resetForTests();
        AppEngine::main();
        auto* root = dynamic_cast<MainAppWidget*>(windowManager->content);
        if (!root) return nullptr;
        root->resize(size);
        root->show();
        return root;
    }
    // Ten of u1's bills become changes not yet sent.
    void markTenUnsent() { sideExec({QStringLiteral("UPDATE user_bill SET status=2 WHERE id<=10")}); }
    void sideExec(const QStringList& statements) {
        {
            QSqlDatabase side = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ledger_side"));
            side.setDatabaseName(path);
            ASSERT_TRUE(side.open());
            QSqlQuery q(side);
            for (const QString& sql : statements) ASSERT_TRUE(q.exec(sql)) << sql.toStdString();
            q.finish();
            side.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ledger_side"));
    }
    // Starts the program as it starts for the user and reads the notice.
    QString startAndReadNotice() {
        DBProvider::resetForTests();
        KV::resetForTests();
        AppEngine::main();
        auto* root = dynamic_cast<MainAppWidget*>(windowManager->content);
        if (!root) return QStringLiteral("<no root>");
        // The page check runs after the home's first month; a ledger that
        // could not be opened is told at once.
        waitUntil([] { return DBProvider::db().isUnavailable() || DBProvider::db().isVerified(); });
        auto* notice = root->findChild<QLabel*>(QStringLiteral("ledgerNotice"));
        const QString text = notice && notice->isVisibleTo(root) ? notice->text() : QString();
        delete windowManager->content;
        windowManager->content = nullptr;
        return text;
    }

    QString path;
    int billRoot = 0;
    int spareIndexRoot = 0;
};

TEST_F(DamagedLedgerTest, EachUnusableKindIsToldAndTheFileKeepsEveryByte) {
    struct Case {
        const char* name;
        std::function<void(DamagedLedgerTest*)> damage;
        const char* why;
    };
    const std::vector<Case> cases = {
        {"truncated", [](DamagedLedgerTest* t) { t->write(t->bytes().left(t->bytes().size() / 2)); }, "文件已损坏"},
        {"random bytes",
         [](DamagedLedgerTest* t) {
             QByteArray noise(16384, Qt::Uninitialized);
             QRandomGenerator gen(7);
             for (char& c : noise) c = char(gen.bounded(256));
             t->write(noise);
         },
         "文件已损坏"},
        {"damaged pages",
         [](DamagedLedgerTest* t) {
             QByteArray data = t->bytes();
             ASSERT_GT(t->billRoot, 1);
             const qsizetype page = 4096 * qsizetype(t->billRoot - 1);
             ASSERT_GT(data.size(), page + 4096);
             for (qsizetype i = page; i < page + 4096; ++i) data[i] = char(0xA5);
             t->write(data);
         },
         "文件已损坏"},
        {"failed upgrade",
         [](DamagedLedgerTest* t) {
             // A table that an upgrade step extends is gone.
             t->sideExec({QStringLiteral("DROP TABLE user_book2"), QStringLiteral("PRAGMA user_version=312")});
         },
         "无法把它升级到当前版本的格式"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage(this);
        const QByteArray before = bytes();
        const QString notice = startAndReadNotice();
        EXPECT_TRUE(notice.startsWith(QStringLiteral("账本无法打开："))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QString::fromUtf8(c.why))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QDir::toNativeSeparators(path))) << notice.toStdString();
        // Saving stays off, and nothing reached the file.
        EXPECT_EQ(DBProvider::db().database(), nullptr);
        EXPECT_TRUE(DBProvider::db().isUnavailable());
        DBProvider::resetForTests();
        EXPECT_EQ(bytes(), before);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
        makeLedger();  // a fresh one for the next case
    }
}

// A full disk: the limit on file sizes makes every growing write fail as a
// full disk does.
TEST_F(DamagedLedgerTest, AFullDiskAtStartIsToldAndTheFileKeepsEveryByte) {
    const QByteArray before = bytes();
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    tight.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const QString notice = startAndReadNotice();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(notice.startsWith(QStringLiteral("账本无法打开："))) << notice.toStdString();
    EXPECT_EQ(DBProvider::db().database(), nullptr);
    DBProvider::resetForTests();
    EXPECT_EQ(bytes(), before);
}

TEST_F(DamagedLedgerTest, AReadOnlyDataFolderIsTold) {
    if (geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    const QByteArray before = bytes();
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(path).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString notice = startAndReadNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("只读"))) << notice.toStdString();
    EXPECT_EQ(bytes(), before);
}

constexpr const char* kNewerLedgerFolder = "VELMORA_NEWER_LEDGER_FOLDER";

// The program on a ledger of a newer version, from its start to the end of
// the work that follows it (the page check, the log's first write), a bill
// typed in meanwhile, then waiting for the session to end it. Runs only when
// the test below starts this suite again as its child, in that test's folder.
class NewerLedgerChild : public AppTestBase {};

TEST_F(NewerLedgerChild, StartsAndWaitsInTheEventLoop) {
    const QString folder = qEnvironmentVariable(kNewerLedgerFolder);
    if (folder.isEmpty()) GTEST_SKIP() << "the child of DamagedLedgerTest";
    Platform::registerPaths(std::make_shared<FakePaths>(folder));
    DBProvider::resetForTests();
    ASSERT_TRUE(quit_signals::install(QCoreApplication::instance()));
    AppEngine::main();
    std::unique_ptr<QWidget> root(windowManager->content);
    ASSERT_NE(dynamic_cast<MainAppWidget*>(root.get()), nullptr);
    ASSERT_TRUE(waitUntil([] { return DBProvider::db().isVerified(); }));
    QCoro::waitFor(DBProvider::db().logCopied());
    Bill b;
    b.id = 5000;
    b.time = 1700000000;
    EXPECT_FALSE(BillDao().saveAll({b}));
    std::printf("ready\n");
    std::fflush(stdout);
    QCoreApplication::exec();
}

// A newer version's ledger is that version's to change: from the start to
// the quit (a session logout's SIGTERM) not a byte of it changes, whatever
// its journal. No log or journal is left beside it, but the one that
// version left with pages in it (killed before it copied them): that one
// stays as it was.
TEST_F(DamagedLedgerTest, ANewerVersionKeepsEveryByteFromStartToQuit) {
    const struct {
        const char* name;
        const char* journal;
        bool logLeft;
    } cases[] = {
        {"write-ahead log", "WAL", false},
        {"rollback journal", "DELETE", false},
        {"write-ahead log left with pages", "WAL", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeLedger();
        sideExec({QStringLiteral("PRAGMA journal_mode=%1").arg(QLatin1String(c.journal)),
                  QStringLiteral("PRAGMA user_version=9999")});
        if (c.logLeft) {
            sqlite3* killed = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &killed), SQLITE_OK);
            sqlite3_db_config(killed, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            EXPECT_EQ(sqlite3_exec(killed, "UPDATE user_bill SET remark='later' WHERE id=1", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(killed);
        }
        const auto read = [](const QString& file) {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        const QByteArray logBefore = read(path + QStringLiteral("-wal"));
        ASSERT_EQ(logBefore.isEmpty(), !c.logLeft);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kNewerLedgerFolder), dataDir());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=NewerLedgerChild.StartsAndWaitsInTheEventLoop")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        ASSERT_TRUE(waitUntil([&] {
            out += child.readAllStandardOutput();
            return out.contains("ready\n") || child.state() == QProcess::NotRunning;
        }, 60000)) << out.toStdString();
        ASSERT_TRUE(out.contains("ready\n")) << out.toStdString();
        ASSERT_EQ(::kill(pid_t(child.processId()), SIGTERM), 0);
        ASSERT_TRUE(child.waitForFinished(30000));
        out += child.readAllStandardOutput();
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(bytes() == before) << "the ledger changed";
        EXPECT_TRUE(read(path + QStringLiteral("-wal")) == logBefore) << "its log changed";
        EXPECT_EQ(QFile::exists(path + QStringLiteral("-shm")), c.logLeft);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));
        QFile::remove(path + QStringLiteral("-wal"));
        QFile::remove(path + QStringLiteral("-shm"));
    }
}

// A file from a newer version opens as it is, to be read; the user is told
// that nothing typed in is kept.
TEST_F(DamagedLedgerTest, ANewerVersionOpensAsItIsAndIsTold) {
    sideExec({QStringLiteral("PRAGMA user_version=9999")});
    const QString notice = startAndReadNotice();
    EXPECT_TRUE(notice.contains(QStringLiteral("更新版本"))) << notice.toStdString();
    EXPECT_TRUE(notice.contains(QStringLiteral("9999")));
    EXPECT_TRUE(notice.contains(QStringLiteral("新的记录不会被保存"))) << notice.toStdString();
    QSqlDatabase* db = DBProvider::db().database();
    ASSERT_NE(db, nullptr);
    EXPECT_EQ(sqlexec::scalar(*db, QStringLiteral("PRAGMA user_version"))->toInt(), 9999);
    EXPECT_EQ(sqlexec::scalar(*db, QStringLiteral("SELECT count(*) FROM user_bill"))->toInt(), 300);
    // Not even a statement that bypasses the data-access classes writes.
    EXPECT_FALSE(sqlexec::exec(*db, QStringLiteral("DELETE FROM user_bill")));
    EXPECT_EQ(sqlexec::scalar(*db, QStringLiteral("SELECT count(*) FROM user_bill"))->toInt(), 300);
}

// An unusable ledger has no month to show: the home neither shows figures
// of an empty month nor asks the server for one (a request would carry the
// unsent bills), whether the ledger failed to open or its pages were found
// damaged after the first frame.
TEST_F(DamagedLedgerTest, TheHomeShowsNoMonthAndAsksForNone) {
    struct Case {
        const char* name;
        std::function<void(DamagedLedgerTest*)> damage;
    };
    const std::vector<Case> cases = {
        {"no database", [](DamagedLedgerTest* t) { t->write(QByteArray(8192, 'z')); }},
        {"damaged pages", [](DamagedLedgerTest* t) { t->damagePage(t->billRoot); }},
        {"damaged index page, ten unsent bills",
         [](DamagedLedgerTest* t) {
             t->markTenUnsent();
             t->damagePage(t->spareIndexRoot);
         }},
    };
    FakeServer server;
    HostConfig::updateConfigHost(server.baseUrl());
    AbsRequest::dropCachedClient();
    for (const Case& c : cases) {
        for (const QSize size : {QSize(1200, 700), QSize(450, 800)}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.name)).arg(size.width()).toStdString());
            makeLedger();
            c.damage(this);
            server.clearRequests();
            QPointer<MainAppWidget> root = startSignedIn(size);
            ASSERT_NE(root, nullptr);
            auto shown = [&](const char* name) {
                auto* w = root->findChild<QWidget*>(QLatin1String(name));
                return w && w->isVisibleTo(root);
            };
            EXPECT_TRUE(waitUntil([&] { return shown("ledgerNotice") && shown("homeMonthUnavailable"); }));
            // The home's first load runs after the first frame: a look past
            // it, for parts that must not show.
            pumpEvents(MainAppWidget::kPageCheckDelayMs + 300);
            for (const char* part : {"dashboard", "mainBillListForPC", "mainBillListForMobile", "mainRangeSummary"})
                EXPECT_FALSE(shown(part)) << part;
            // The pages are checked only after the first month is drawn, but
            // no bill request leaves before the verdict.
            EXPECT_TRUE(server.requestsTo(QStringLiteral("/bill/list")).empty());
            EXPECT_TRUE(server.requestsTo(QStringLiteral("/bill/syncall")).empty());
            delete root;
            windowManager->content = nullptr;
            AccountManager::resetForTests();
            DBProvider::resetForTests();
        }
    }
    AbsRequest::dropCachedClient();
}

TEST_F(DamagedLedgerTest, AHealthyLedgerShowsNoNotice) { EXPECT_EQ(startAndReadNotice(), QString()); }

// A healthy ledger sends its unsent bills with the month request, all of
// them, once its pages proved intact; the month read from the file is shown
// without waiting for that.
TEST_F(DamagedLedgerTest, AHealthyLedgerSendsItsUnsentBillsOnceItsPagesProvedIntact) {
    markTenUnsent();
    FakeServer server;
    HostConfig::updateConfigHost(server.baseUrl());
    AbsRequest::dropCachedClient();
    std::vector<bool> checkedWhenAsked;
    server.replyWith(QStringLiteral("/bill/list"), [&](const FakeServer::Request&) {
        checkedWhenAsked.push_back(DBProvider::db().isVerified());
        return FakeServer::Reply{200, R"({"ec":500,"em":""})"};
    });
    QPointer<MainAppWidget> root = startSignedIn(QSize(1200, 700));
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo(QStringLiteral("/bill/list")).empty(); }));
    EXPECT_TRUE(std::all_of(checkedWhenAsked.begin(), checkedWhenAsked.end(), [](bool checked) { return checked; }));
    const Json changes = Json::parse(server.requestsTo(QStringLiteral("/bill/list"))[0].field("changelist").toStdString());
    EXPECT_EQ(changes.size(), 10u);
    delete root;
    windowManager->content = nullptr;
    AccountManager::resetForTests();
    AbsRequest::dropCachedClient();
}

// The ledger is read before its pages are checked; the first write checks
// them first, or waits for the check under way: a healthy file takes the
// write (a bill saved in that second is kept), a damaged one is left as it
// is.
TEST_F(DamagedLedgerTest, TheFirstWriteChecksThePagesBeforeWriting) {
    Bill b;
    b.id = 5000;
    b.userid = QStringLiteral("u1");
    b.time = 1700000000;
    for (const bool checkRunning : {false, true}) {
        SCOPED_TRACE(checkRunning ? "while the check runs" : "before any check");
        makeLedger();
        ASSERT_NE(DBProvider::db().database(), nullptr);
        EXPECT_FALSE(DBProvider::db().isVerified());
        if (checkRunning) DBProvider::db().startPageCheck();
        EXPECT_TRUE(BillDao().saveAll({b}));
        EXPECT_TRUE(DBProvider::db().isVerified());
        EXPECT_TRUE(BillDao().findById(5000).has_value());

        makeLedger();
        damagePage(billRoot);
        const QByteArray data = bytes();
        // Its header and length are sound: it opens, unchecked.
        ASSERT_NE(DBProvider::db().database(), nullptr);
        EXPECT_FALSE(DBProvider::db().isVerified());
        if (checkRunning) DBProvider::db().startPageCheck();
        EXPECT_FALSE(BillDao().saveAll({b}));
        EXPECT_TRUE(DBProvider::db().isUnavailable());
        EXPECT_EQ(DBProvider::db().trouble(), DBProvider::Trouble::Damaged);
        DBProvider::resetForTests();
        EXPECT_EQ(bytes(), data);
    }
}

// The sync gathers nothing from a ledger whose pages are not known to be
// intact: it waits for the verdict, and a damaged file sends nothing.
TEST_F(DamagedLedgerTest, TheSyncSendsNothingFromADamagedLedger) {
    markTenUnsent();
    damagePage(spareIndexRoot);
    const QByteArray data = bytes();
    FakeServer server;
    HostConfig::updateConfigHost(server.baseUrl());
    AbsRequest::dropCachedClient();
    ASSERT_TRUE(signInU1());
    DBProvider::resetForTests();
    ASSERT_NE(DBProvider::db().database(), nullptr);
    EXPECT_EQ(runTask(DataSyncer::dataSyncer().startSync()), false);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/bill/syncall")).empty());
    EXPECT_EQ(DBProvider::db().trouble(), DBProvider::Trouble::Damaged);
    DBProvider::resetForTests();
    EXPECT_EQ(bytes(), data);
    AccountManager::resetForTests();
    AbsRequest::dropCachedClient();
}

// For the eye: the notice over the home screen in both looks and three sizes.
TEST_F(DamagedLedgerTest, Screenshot) {
    write(QByteArray(8192, 'z'));
    DBProvider::resetForTests();
    KV::resetForTests();
    AppEngine::main();
    auto* root = dynamic_cast<MainAppWidget*>(windowManager->content);
    ASSERT_NE(root, nullptr);
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().setValue(QString::fromLatin1(look));
        for (const QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            root->resize(size);
            root->show();
            EXPECT_TRUE(waitForLayout());
            EXPECT_TRUE(screen_check::keep(screen_check::shot(root), QStringLiteral("root"),
                                           QStringLiteral("ledger_notice_%1_%2x%3")
                                               .arg(QLatin1String(look))
                                               .arg(size.width())
                                               .arg(size.height())));
        }
    }
    delete windowManager->content;
    windowManager->content = nullptr;
    ThemeManager::instance().resetForTests();
}

}  // namespace
