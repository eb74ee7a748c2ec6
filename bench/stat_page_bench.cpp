// Opening the statistics screen on one year (2022, about 66,000 bills) of
// the signed-out user's default book in the 1,000,000-bill ledger,
// offscreen at 1200 x 700, until its local figures are drawn: at most
// 300 ms, and no single turn of the event loop on the way may keep the
// window frozen for more than 100 ms.
#include "account/AccountManager.h"
#include "bench_ledger.h"
#include "book/BookManager.h"
#include "core/KV.h"
#include "core/platform/PreferencesStore.h"
#include "generated/LocalizationScope.h"
#include "ui/base/Navigator.h"
#include "ui/statistics/BillStatPage.h"
#include "ui/statistics/stat_filter/StatFilterState.h"
#include "ui/theme/ThemeManager.h"
#include "utils/memory/heap_pages.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <cstdio>

namespace {

using namespace bench_ledger;

constexpr int kStatYear = 2022;
std::vector<double> g_longestTurns;
QWidget* g_window = nullptr;
Navigator* g_nav = nullptr;

void settleWindow() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The longest time one turn of the event loop took during the last open.
double g_longestTurnMs = 0;

void turn(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    QElapsedTimer t;
    t.start();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(flags);
    g_longestTurnMs = std::max(g_longestTurnMs, double(t.nsecsElapsed()) / 1e6);
}

void BM_OpenStatYear(benchmark::State& state) {
    qint64 bills = 0;
    double longest = 0;
    for (auto _ : state) {
        g_longestTurnMs = 0;
        QElapsedTimer pushing;
        pushing.start();
        auto* page = new BillStatPage(kStatYear, 1);
        page->filters()->date.setYearFilter(kStatYear, false);
        g_nav->push(page);
        g_longestTurnMs = double(pushing.nsecsElapsed()) / 1e6;
        for (int i = 0; i < 4; ++i) turn();
        while (page->isLoading()) turn();
        QElapsedTimer drawing;
        drawing.start();
        g_window->repaint();
        g_longestTurnMs = std::max(g_longestTurnMs, double(drawing.nsecsElapsed()) / 1e6);
        longest = std::max(longest, g_longestTurnMs);
        bills = page->statistics().billDigest ? page->statistics().billDigest->count : 0;
        state.PauseTiming();
        g_longestTurns.push_back(g_longestTurnMs);
        g_nav->pop();
        settleWindow();
        // Outside an event loop nothing deletes a closed page by itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["bills"] = double(bills);
    state.counters["longest_turn_ms"] = longest;
}

BENCHMARK(BM_OpenStatYear)->Unit(benchmark::kMillisecond);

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
    if (!openLedgerCopy(dir.path(), kLedgerBills)) {
        std::fprintf(stderr, "could not prepare the ledger\n");
        return 1;
    }
    Platform::registerPreferences(
        std::make_shared<JsonFilePreferencesStore>(dir.filePath(QStringLiteral("prefs.json"))));
    KV::init();
    LocalizationScope::setUp({QStringLiteral("zh-CN")});
    // Logged out: the ledger's default book belongs to the empty user, and
    // nothing is asked of a server.
    AccountManager::init();
    BookManager::bookManager().switchBook(Book(kBookId, QString::fromLatin1(kUserId)), false);

    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    g_nav = new Navigator(&window);
    layout->addWidget(g_nav);
    g_nav->setHome(new QWidget());
    ThemeManager::instance().attach(&window);
    window.resize(1200, 700);
    window.show();
    g_window = &window;
    settleWindow();

    Collector collector;
    runBenchmarks(argc, argv, collector);
    const std::vector<double> opens = collector.times["BM_OpenStatYear"];
    bool ok = gate("Statistics screen, year of 66,000 bills: open and draw vs a 300 ms budget", opens,
                   std::vector<double>(opens.size(), 300.0), "ms", 1.0);
    ok = gateEach("  its longest turn of the event loop, every open, vs a 100 ms budget", g_longestTurns, 100.0, "ms") &&
         ok;
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
