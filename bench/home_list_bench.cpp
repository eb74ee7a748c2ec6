// Switching the desktop home (list, calendar card and dashboards side by
// side at 1200 x 700, offscreen) to a month of 3,000 bills and drawing it,
// against a month of 10 bills, in one run; the same for the search results
// of 3,000 and of 10 matches. Each switch starts from an empty month (an
// empty result) and ends when the event loop is idle and the window has
// drawn. Resident memory is read after each kind of month. The program
// exits with 1 when a goal is missed:
//   - a 3,000-bill switch costs at most 3x a 10-bill switch (median),
//   - resident memory with 3,000 bills stays within 40 MB of 10 bills.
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
#include "ui/search/SearchPage.h"
#include "ui/theme/ThemeManager.h"
#include "utils/image/ImageCache.h"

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

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QCoro::Task<> noLoad(bool, bool) { co_return; }
QCoro::Task<> nothing() { co_return; }
QCoro::Task<std::optional<UpgradeVersionInfo>> noUpgrade() { co_return std::nullopt; }
QCoro::Task<std::optional<QString>> noToken(QString) { co_return std::nullopt; }

// The application's services on a fresh temporary folder, a signed-in user
// and the benchmark's book; nothing leaves the machine.
void prepareApplication(const QTemporaryDir& dir) {
    bench_ledger::useFolder(dir.path());
    Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(dir.filePath(QStringLiteral("prefs.json"))));
    ImageCache::instance().setLoopbackOnlyForTests(true);
    KV::init();
    LocalizationScope::setUp({QStringLiteral("zh-CN")});
    AccountManager::init();
    User u;
    u.id = QString::fromLatin1(kHomeBenchUserId);
    AccountManager::onPreLogin(u, QStringLiteral("token"));
    Book book(bench_ledger::kBookId, u.id);
    BookManager::bookManager().switchBook(book, false);
    home_page::homeTimeProvider().setMonthFilter(2026, 3, false);
    // The screens the program starts with, not the stand-ins of the defaults.
    HomeRoutes::instance() = builtHomeRoutes();
    // The benchmark hands the months over itself.
    HomeRoutes::instance().refreshDesktopMonth = noLoad;
    auto& hooks = HomeStartupHooks::instance();
    hooks = HomeStartupHooks{};
    hooks.showChangeLog = [](QWidget*) {};
    hooks.refreshWidgetKit = nothing;
    hooks.refreshApiHost = nothing;
    hooks.checkUpgrade = noUpgrade;
    LoginTokenRefresher::requestHook() = noToken;
}

struct Figures {
    double small = 0, large = 0;  // median ms
    double smallMb = 0, largeMb = 0;
};

// Times switching to each list from an empty one, alternating small and
// large, kRounds times after one warm-up round that reads the memory.
template <typename Show>
Figures measure(QWidget* window, const QList<Bill>& small, const QList<Bill>& large, Show show) {
    std::vector<double> smallMs, largeMs;
    Figures f;
    for (int round = 0; round <= kRounds; ++round) {
        for (const QList<Bill>* bills : {&small, &large}) {
            show(QList<Bill>());
            settle(window);
            QElapsedTimer t;
            t.start();
            show(*bills);
            settle(window);
            const double ms = double(t.nsecsElapsed()) / 1e6;
            if (round == 0) {
                // Memory is read in the first round, the small list first:
                // later rounds would only show the allocator's high-water mark.
                (bills == &small ? f.smallMb : f.largeMb) = residentMb();
                continue;
            }
            (bills == &small ? smallMs : largeMs).push_back(ms);
        }
    }
    f.small = median(smallMs);
    f.large = median(largeMs);
    return f;
}

bool report(const char* what, const Figures& f) {
    const double ratio = f.small > 0 ? f.large / f.small : 0;
    const double extraMb = f.largeMb - f.smallMb;
    const bool timeOk = ratio <= kTimeLimit;
    const bool memoryOk = extraMb <= kMemoryLimitMb;
    std::printf("%s: 10 bills %.1f ms | 3,000 bills %.1f ms | ratio %.2f (limit %.2f) %s\n", what, f.small, f.large,
                ratio, kTimeLimit, timeOk ? "OK" : "OVER");
    std::printf("%s: resident %.1f MB with 10 bills | %.1f MB with 3,000 | +%.1f MB (limit %.0f) %s\n", what,
                f.smallMb, f.largeMb, extraMb, kMemoryLimitMb, memoryOk ? "OK" : "OVER");
    // The lines scripts/bench.sh gathers into its table; the memory gate's
    // ratio column holds the extra megabytes, checked against their limit.
    std::printf("GATE|%s: 3,000 vs 10 bills|%.3f|%.3f|ms|%.2f|%.2f|%s\n", what, f.large, f.small, ratio, kTimeLimit,
                timeOk ? "OK" : "MISSED");
    std::printf("GATE|%s: extra resident memory, 3,000 vs 10 bills|%.1f|%.1f|MB|+%.1f|%.0f|%s\n", what, f.largeMb,
                f.smallMb, extraMb, kMemoryLimitMb, memoryOk ? "OK" : "MISSED");
    return timeOk && memoryOk;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTemporaryDir dir;
    if (!dir.isValid()) return 2;
    prepareApplication(dir);
    const QList<Bill> small = makeMonth(10);
    const QList<Bill> large = makeMonth(3000);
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
        const Figures home = measure(&window, small, large, [&data](const QList<Bill>& bills) {
            data->updateBillList(MonthBillList(3, 2026, bills));
        });
        ok = report("Desktop home, month switch", home) && ok;
        // The figures mean nothing unless the last month shown (the large
        // one) reached the month list.
        const auto* list = window.findChild<BillListView*>(QStringLiteral("billList"));
        const int rows = list && list->isVisible() ? list->model()->rowCount() : 0;
        if (rows < large.size()) {
            std::printf("Desktop home: the month list shows %d rows for %lld bills\n", rows, qlonglong(large.size()));
            ok = false;
        }
    }
    {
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
        const Figures found = measure(&window, small, large,
                                      [search](const QList<Bill>& bills) { search->onGetListFromLocal(bills); });
        ok = report("Search results", found) && ok;
    }
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
