// Switching the desktop home (list, calendar card and dashboards side by
// side at 1200 x 700, offscreen) to a month and drawing it, the month read
// from the 1,000,000-bill ledger by the application's month source: the
// ledger's shown month of the signed-in user (about 5,500 bills) against a
// month of 10 bills, in one run. The same for the search results of 3,000
// and of 10 matches handed to the search page. Each switch starts from an
// empty month (an empty result) and ends when the event loop is idle and
// the window has drawn. Resident memory is read after each kind of month.
// The program exits with 1 when a goal is missed:
//   - a switch to the large month costs at most 3x one to the small month
//     (median of the pairs' ratios), the same for 3,000 vs 10 results,
//   - resident memory with the large month stays within 40 MB of the small.
#include "account/AccountManager.h"
#include "bean/MonthBillList.h"
#include "bench_ledger.h"
#include "book/BookManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "core/platform/PreferencesStore.h"
#include "generated/LocalizationScope.h"
#include "ui/base/Navigator.h"
#include "ui/common/BillListView.h"
#include "ui/home/HomePage.h"
#include "ui/home/HomePageData.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/HomeStartup.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/LoginTokenRefresher.h"
#include "ui/home/home_state.h"
#include "ui/home/month/MonthListSource.h"
#include "ui/search/SearchPage.h"
#include "ui/theme/ThemeManager.h"
#include "utils/image/ImageCache.h"
#include "utils/memory/heap_pages.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRounds = 9;
constexpr double kTimeLimit = 3.0;
constexpr double kMemoryLimitMb = 40.0;
// A signed-in user: the shared ledgers' empty id is the logged-out owner,
// whose home shows the welcome card instead of the month.
constexpr const char* kHomeBenchUserId = "bench-user";
// The home's months in the ledger: one without bills to start each switch
// from, the small and the large one.
constexpr int kEmptyYear = 2019;
constexpr int kEmptyMonth = 6;

qint64 marchSec(int day, int second) {
    return QDateTime(QDate(2026, 3, day), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch() + second;
}

// Bills over March 2026, newest first: spending with and without remarks,
// some income and transfers with fees, a few with a flag.
QList<Bill> makeMonth(int count) {
    QList<Bill> bills;
    bills.reserve(count);
    for (int i = count - 1; i >= 0; --i) {
        Bill b;
        b.id = 5000000 + i;
        b.bookId = bench_ledger::kBookId;
        b.userid = QString::fromLatin1(kHomeBenchUserId);
        // Strictly newer with every index, as the database hands them over.
        b.time = marchSec(1, 0) + qint64(i) * (31 * 86400 - 60) / count;
        b.money = (i * 37 % 20000) / 100.0 + 1;
        b.status = Bill::STATUS_SYNCED;
        const int kind = i % 20;
        b.type = kind < 16 ? Bill::TYPE_SPEND : kind < 19 ? Bill::TYPE_INCOME : Bill::TYPE_TRANSFER;
        if (b.type == Bill::TYPE_TRANSFER) {
            b.fromid = 1;
            b.targetid = 2;
            b.setFeeOrCoupon(1);
        } else {
            Category c(QStringLiteral("category %1").arg(i % 12), b.type == Bill::TYPE_INCOME ? 1 : 0);
            c.id = 100 + i % 12;
            c.level = 1;
            b.cateid = c.id;
            b.category = c;
        }
        if (i % 3 == 0) b.remark = QStringLiteral("remark of bill %1").arg(i);
        bills << b;
    }
    return bills;
}

double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Until nothing is left to do, then the window draws.
void settle(QWidget* window) {
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    window->repaint();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}


// The desktop home's month road: the home month read by the application's
// month source and handed to the home (no server: the benchmark is offline).
QCoro::Task<> readMonth(bool, bool) {
    const DateFilter month = home_page::homeTimeProvider();
    if (auto data = home_page::homeDataProvider().peek()) data->updateBillList(LocalMonthListSource::loadMonth(month));
    co_return;
}
QCoro::Task<> nothing() { co_return; }
QCoro::Task<std::optional<UpgradeVersionInfo>> noUpgrade() { co_return std::nullopt; }
QCoro::Task<std::optional<QString>> noToken(QString) { co_return std::nullopt; }

// The application's services on a fresh temporary folder, a signed-in user
// and the benchmark's book; nothing leaves the machine.
void prepareApplication(const QTemporaryDir& dir) {
    Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(dir.filePath(QStringLiteral("prefs.json"))));
    ImageCache::instance().setLoopbackOnlyForTests(true);
    KV::init();
    LocalizationScope::setUp({QStringLiteral("zh-CN")});
    AccountManager::init();
    User u;
    u.id = QString::fromLatin1(bench_ledger::kSignedInUser);
    AccountManager::onPreLogin(u, QStringLiteral("token"));
    Book book(bench_ledger::kBookId, u.id);
    BookManager::bookManager().switchBook(book, false);
    home_page::homeTimeProvider().setMonthFilter(kEmptyYear, kEmptyMonth, false);
    // The screens the program starts with, not the stand-ins of the defaults.
    HomeRoutes::instance() = builtHomeRoutes();
    // The benchmark hands the months over itself.
    HomeRoutes::instance().refreshDesktopMonth = readMonth;
    auto& hooks = HomeStartupHooks::instance();
    hooks = HomeStartupHooks{};
    hooks.showChangeLog = [](QWidget*) {};
    hooks.refreshWidgetKit = nothing;
    hooks.refreshApiHost = nothing;
    hooks.checkUpgrade = noUpgrade;
    LoginTokenRefresher::requestHook() = noToken;
}

struct Figures {
    std::vector<double> small, large;  // ms per round
    double smallMb = 0, largeMb = 0;
};

// Times switching to each month (or list) from an empty one, alternating
// small and large, kRounds times after one warm-up round that reads the
// memory. show(0) shows the empty one, show(1) the small, show(2) the large.
template <typename Show>
Figures measure(QWidget* window, Show show) {
    Figures f;
    for (int round = 0; round <= kRounds; ++round) {
        for (const int which : {1, 2}) {
            show(0);
            settle(window);
            QElapsedTimer t;
            t.start();
            show(which);
            settle(window);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (round == 0) {
                // Memory is read in the first round, the small one first:
                // later rounds would only show the allocator's high-water mark.
                (which == 1 ? f.smallMb : f.largeMb) = residentMb();
                continue;
            }
            (which == 1 ? f.small : f.large).push_back(ms);
        }
    }
    return f;
}

bool report(const std::string& what, const Figures& f) {
    const bool timeOk = bench_ledger::gateOf((what + ": large vs small").c_str(), f.large, f.small, "ms", kTimeLimit);
    const double extraMb = f.largeMb - f.smallMb;
    const double limit = kMemoryLimitMb * bench_ledger::goalScale();
    const bool memoryOk = extraMb <= limit;
    std::printf("%s: resident %.1f MB small | %.1f MB large | +%.1f MB (limit %.0f) %s\n", what.c_str(), f.smallMb,
                f.largeMb, extraMb, limit, memoryOk ? "OK" : "OVER");
    // The memory gate's ratio column holds the extra megabytes, checked
    // against their limit.
    std::printf("GATE|%s: extra resident memory, large vs small|%.1f|%.1f|MB|+%.1f|-|%.0f|%s\n", what.c_str(),
                f.largeMb, f.smallMb, extraMb, limit, memoryOk ? "OK" : "MISSED");
    return timeOk && memoryOk;
}

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program has it.
    heap_pages::prepare();
    qputenv("TZ", "Asia/Shanghai");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTemporaryDir dir;
    if (!dir.isValid() || !bench_ledger::openLedgerCopy(dir.path(), bench_ledger::kLedgerBills)) {
        std::fprintf(stderr, "could not prepare the ledger\n");
        return 2;
    }
    prepareApplication(dir);
    bool ok = true;

    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* nav = new Navigator(&window);
        layout->addWidget(nav);
        nav->setHome(new HomePage());
        ThemeManager::instance().attach(&window);
        window.resize(1200, 700);
        window.show();
        settle(&window);
        auto data = home_page::homeDataProvider().watch();
        const Figures home = measure(&window, [](int which) {
            static constexpr int kMonths[3][2] = {{kEmptyYear, kEmptyMonth},
                                                  {bench_ledger::kSmallYear, bench_ledger::kSmallMonth},
                                                  {bench_ledger::kShownYear, bench_ledger::kShownMonth}};
            home_page::homeTimeProvider().setMonthFilter(kMonths[which][0], kMonths[which][1]);
        });
        ok = report("Desktop home, month switch read from 1,000,000 bills", home) && ok;
        // The figures mean nothing unless the months were read: the last
        // one shown (the large one) must have reached the month list.
        const auto* list = window.findChild<BillListView*>(QStringLiteral("billList"));
        const int rows = list && list->isVisible() ? list->model()->rowCount() : 0;
        const qsizetype bills = data->monthList().size();
        std::printf("Desktop home: the large month holds %lld bills, its list %d rows\n", qlonglong(bills), rows);
        if (bills < 1000 || rows < bills) ok = false;
    }
    {
        const QList<Bill> small = makeMonth(10);
        const QList<Bill> large = makeMonth(3000);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* search = new SearchPage();
        layout->addWidget(search);
        ThemeManager::instance().attach(&window);
        window.resize(1200, 700);
        window.show();
        search->start();
        settle(&window);
        const Figures found = measure(&window, [&](int which) {
            search->onGetListFromLocal(which == 0 ? QList<Bill>() : which == 1 ? small : large);
        });
        ok = report("Search results, 3,000 vs 10", found) && ok;
    }
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
