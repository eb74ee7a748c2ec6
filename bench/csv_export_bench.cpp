// The CSV export of a 100,000-bill ledger (both books of the signed-out
// user over five years):
// the bills read through BillDao and written by CsvExporter, against the
// sqlite3 shell writing the same rows, with the same columns worked out in
// SQL, in its CSV mode. Goal: within 2 times the shell, measured side by
// side in one run.
#include "bench_ledger.h"

#include "bean/Book.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "database/BillDao.h"
#include "ui/export/export_factory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>

namespace {

constexpr int kBills = 100000;

std::unique_ptr<QTemporaryDir> g_ledger;
std::unique_ptr<QTemporaryDir> g_out;

// The shell's statement: every bill of the file, newest first, with the
// export's columns (category name, local time, type text, fee and coupon
// from the extra data, counting flags).
constexpr const char* kShellSql =
    "SELECT 'vl' || b.id AS DataId, strftime('%Y-%m-%d %H:%M:%S', b.time, 'unixepoch', 'localtime') AS 时间, "
    "ifnull(c.name, '其它') AS 分类, CASE b.type WHEN 0 THEN '支出' WHEN 1 THEN '收入' WHEN 2 THEN '转账' "
    "WHEN 3 THEN '还款' WHEN 5 THEN '报销' ELSE '其它' END, b.money, 'CNY', '', '', ifnull(b.remark, ''), "
    "'', ifnull(json_extract(b.extra, '$.transfee'), ''), '', '', "
    "CASE ifnull(json_extract(b.extra, '$.flag'), 0) WHEN 3 THEN '不计收支&预算' WHEN 1 THEN '不计收支' "
    "WHEN 2 THEN '不计预算' ELSE '' END, '' "
    "FROM user_bill b LEFT JOIN category c ON c.id = b.cateid WHERE b.status != 0 AND (b.bookid = 42 OR b.userid = '') "
    "ORDER BY b.time DESC";

// The signed-out user's books: the private default book and the shared one.
BookFilter threeBooks() {
    const QString user = QString::fromLatin1(bench_ledger::kUserId);
    BookFilter books(Book(bench_ledger::kBookId, user));
    books.addBook(Book(bench_ledger::kSharedBook, user));
    return books;
}

DateFilter everything() {
    DateFilter f;
    f.setTimeRangeFilter(QDateTime::fromSecsSinceEpoch(bench_ledger::kFirstDay - 86400),
                         QDateTime::fromSecsSinceEpoch(bench_ledger::kFirstDay + bench_ledger::kSpan + 86400), false);
    return f;
}

QString outFile(const char* name) { return g_out->filePath(QString::fromLatin1(name)); }

void BM_ExportCsvExporter(benchmark::State& state) {
    const BillDao dao;
    const BookFilter books = threeBooks();
    const DateFilter all = everything();
    const QString path = outFile("ours.csv");
    size_t n = 0;
    for (auto _ : state) {
        const QList<Bill> bills = dao.listByTime(QString::fromLatin1(bench_ledger::kUserId), books, all, std::nullopt);
        n = size_t(bills.size());
        if (!ExportFactory::getExporter(path)->startExport(bills)) {
            state.SkipWithError("write failed");
            break;
        }
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["bills"] = double(n);
}

void BM_ExportSqliteShell(benchmark::State& state) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("no sqlite3 shell (scripts/deps.sh installs it)");
        return;
    }
    const QString path = outFile("shell.csv");
    for (auto _ : state) {
        QProcess p;
        p.setStandardOutputFile(path);
        p.start(shell, {QStringLiteral("-csv"), QStringLiteral("-header"), DBProvider::databasePath(),
                        QString::fromUtf8(kShellSql)});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            state.SkipWithError("sqlite3 failed");
            break;
        }
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
}

// The two parts of our side alone, to show where its time goes.
void BM_PartReadBillDao(benchmark::State& state) {
    const BillDao dao;
    const BookFilter books = threeBooks();
    const DateFilter all = everything();
    for (auto _ : state) {
        const QList<Bill> bills = dao.listByTime(QString::fromLatin1(bench_ledger::kUserId), books, all, std::nullopt);
        benchmark::DoNotOptimize(bills.data());
    }
}

void BM_PartBuildCsv(benchmark::State& state) {
    const QList<Bill> bills =
        BillDao().listByTime(QString::fromLatin1(bench_ledger::kUserId), threeBooks(), everything(), std::nullopt);
    for (auto _ : state) {
        const QByteArray file = CsvExporter::buildFile(bills);
        benchmark::DoNotOptimize(file.data());
    }
}

BENCHMARK(BM_PartReadBillDao)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PartBuildCsv)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportCsvExporter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportSqliteShell)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    g_ledger = std::make_unique<QTemporaryDir>();
    g_out = std::make_unique<QTemporaryDir>();
    if (!bench_ledger::openLedgerCopy(g_ledger->path(), kBills)) {
        std::fprintf(stderr, "could not prepare the %d-bill ledger\n", kBills);
        return 1;
    }
    bench_ledger::Collector collector;
    bench_ledger::runBenchmarks(argc, argv, collector);
    const bool ok = bench_ledger::gate("CSV export of 100,000 bills: BillDao + CsvExporter vs sqlite3 shell",
                                       collector, "BM_ExportCsvExporter", "BM_ExportSqliteShell", "ms", 2.0);
    benchmark::Shutdown();
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
