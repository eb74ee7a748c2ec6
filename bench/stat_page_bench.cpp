// Opening the statistics screen on one year (2022) of the default book of a
// 100,000-bill ledger, offscreen at 1200 x 700, until its local figures are
// drawn, against one SQL GROUP BY over the same rows through the SQLite C
// API (sums per local month, type and category in integer cents), measured
// side by side in one run: within 3 times.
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

#include <QApplication>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <cstdio>

namespace {

using namespace bench_ledger;

constexpr int kStatYear = 2022;
sqlite3* g_statBare = nullptr;
QWidget* g_window = nullptr;
Navigator* g_nav = nullptr;

void settleWindow() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

size_t yearGroupBy() {
    DateFilter year;
    year.setYearFilter(kStatYear, false);
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(year, std::nullopt);
    return sumByMonthTypeCategory(g_statBare, start, end);
}

void BM_OpenStatYear(benchmark::State& state) {
    qint64 bills = 0;
    for (auto _ : state) {
        auto* page = new BillStatPage(kStatYear, 1);
        page->filters()->date.setYearFilter(kStatYear, false);
        g_nav->push(page);
        settleWindow();
        while (page->isLoading()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        g_window->repaint();
        bills = page->statistics().billlist.size();
        state.PauseTiming();
        g_nav->pop();
        settleWindow();
        // Outside an event loop nothing deletes a closed page by itself.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["bills"] = double(bills);
}

void BM_StatYearGroupBy(benchmark::State& state) {
    size_t n = 0;
    for (auto _ : state) n = yearGroupBy();
    state.counters["groups"] = double(n);
}

BENCHMARK(BM_OpenStatYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StatYearGroupBy)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTemporaryDir dir;
    if (!openLedgerCopy(dir.path(), 100000) || !(g_statBare = openBare())) {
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
    const bool ok = gate("Statistics screen on a year of 100,000 bills: open and draw vs SQL GROUP BY",
                         collector("BM_OpenStatYear"), collector("BM_StatYearGroupBy"), "ms", 3.0);
    benchmark::Shutdown();
    sqlite3_close(g_statBare);
    return ok ? 0 : 1;
}
