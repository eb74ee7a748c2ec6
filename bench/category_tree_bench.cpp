// A book's two-level tree of 500 categories read through BasePresenter
// (the data-access class, records and the tree built from them) against the
// same SELECT through the SQLite C API alone, every cell copied out. The presenter
// must stay within 3 times the bare figure.
#include "bench_ledger.h"

#include "ui/category/CategoryPresenter.h"
#include "utils/memory/heap_pages.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

constexpr qint64 kTreeBook = 77;
constexpr int kTreeParents = 50;
constexpr int kTreeChildren = 9;  // 50 parents + 450 children = 500
constexpr double kTreeLimit = 3.0;

sqlite3* g_treeDb = nullptr;

bool fillTree() {
    if (!DBProvider::db().database()) return false;
    sqlite3_exec(g_treeDb, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_treeDb,
                       "INSERT INTO category (id, name, type, sort, icon, userid, parentid, level, editable, bookid) "
                       "VALUES (?, ?, 0, ?, 'https://icons.example/c.svg', 'u1', ?, ?, 1, ?)",
                       -1, &st, nullptr);
    qint64 id = 1000;
    bool ok = true;
    for (int p = 0; p < kTreeParents; ++p) {
        const qint64 parentId = id++;
        const auto insert = [&](qint64 rowId, const std::string& name, int sort, qint64 parent, int level) {
            sqlite3_bind_int64(st, 1, rowId);
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, sort);
            sqlite3_bind_int64(st, 4, parent);
            sqlite3_bind_int(st, 5, level);
            sqlite3_bind_int64(st, 6, kTreeBook);
            ok = ok && sqlite3_step(st) == SQLITE_DONE;
            sqlite3_reset(st);
        };
        insert(parentId, "parent " + std::to_string(p), p, -1, 1);
        for (int c = 0; c < kTreeChildren; ++c) insert(id++, "child " + std::to_string(c), c, parentId, 2);
    }
    sqlite3_finalize(st);
    return sqlite3_exec(g_treeDb, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
}

void BM_TreeBasePresenter(benchmark::State& state) {
    const BasePresenter presenter;
    size_t n = 0;
    for (auto _ : state) {
        const auto list = presenter.loadList(kTreeBook, 0);
        n = size_t(list.size());
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["parents"] = double(n);
}

// The rows typed into storage kept across runs, as the fastest plain
// reading would keep them.
void BM_TreeCApi(benchmark::State& state) {
    size_t n = 0;
    std::vector<bench_ledger::CategoryRow> rows;
    rows.reserve(kTreeParents * (kTreeChildren + 1));
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(g_treeDb, "SELECT * FROM category WHERE bookid =? AND type=? ORDER BY level, sort, id", -1,
                           &st, nullptr);
        sqlite3_bind_int64(st, 1, kTreeBook);
        sqlite3_bind_int(st, 2, 0);
        rows.clear();
        int at[10];
        const char* const names[] = {"id", "name", "type", "sort", "icon", "userid", "parentid", "level", "editable",
                                     "bookid"};
        for (int k = 0; k < 10; ++k) {
            at[k] = -1;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                if (!std::strcmp(sqlite3_column_name(st, c), names[k])) at[k] = c;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            bench_ledger::CategoryRow& r = rows.emplace_back();
            r.id = sqlite3_column_int64(st, at[0]);
            bench_ledger::readText(st, at[1], r.name);
            r.type = sqlite3_column_int64(st, at[2]);
            r.sort = sqlite3_column_int64(st, at[3]);
            bench_ledger::readText(st, at[4], r.icon);
            bench_ledger::readText(st, at[5], r.userid);
            r.parentid = sqlite3_column_int64(st, at[6]);
            r.level = sqlite3_column_int64(st, at[7]);
            r.editable = sqlite3_column_int64(st, at[8]);
            r.bookid = sqlite3_column_int64(st, at[9]);
        }
        n = rows.size();
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["rows"] = double(n);
}
BENCHMARK(BM_TreeBasePresenter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TreeCApi)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program has it.
    heap_pages::prepare();
    // Freed memory stays with the process between runs: on this kind of
    // virtual machine every return of heap to the system costs a TLB flush
    // on all processors, which swamped both sides of the comparison and
    // measured the allocator's trimming instead of the reads.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTemporaryDir dir;
    bench_ledger::useFolder(dir.path());
    if (!DBProvider::db().database() ||
        sqlite3_open(DBProvider::databasePath().toUtf8().constData(), &g_treeDb) != SQLITE_OK || !fillTree()) {
        std::fprintf(stderr, "could not fill the category tree\n");
        return 1;
    }
    bench_ledger::Collector collector;
    bench_ledger::runBenchmarks(argc, argv, collector);
    const bool ok = bench_ledger::gate("A 500-category tree: BasePresenter vs SQLite C API",
                                       collector.times["BM_TreeBasePresenter"],
                                       collector.times["BM_TreeCApi"], "us", kTreeLimit);
    benchmark::Shutdown();
    sqlite3_close(g_treeDb);
    return ok ? 0 : 1;
}
