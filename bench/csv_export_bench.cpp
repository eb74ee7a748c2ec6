// The CSV export of every bill of the signed-out user's two books (the
// private default book and the shared one, five years) at 100,000 and
// 1,000,000 bills: the bills read through BillDao as the rows come and
// written by CsvExporter as they are read (no list of every bill), against
// the same file made with the SQLite C API alone: one statement per book
// working the columns out in SQL, its rows written as they are read, in
// blocks, then flushed to the disk as ours is. Before timing, both files
// must be the same bytes. Goal: within 2 times that reference at both
// sizes. The 100,000-bill export is also measured against the sqlite3 shell
// in its CSV mode (process start included), within 2 times as before.
#include "bench_ledger.h"

#include "bean/Book.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "core/HostConfig.h"
#include "database/BillDao.h"
#include "ui/export/export_factory.h"
#include "utils/money/CurrencyHelper.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace bench_ledger;

constexpr int kMedium = 100000;
constexpr int kLarge = kLedgerBills;

LedgerCopies g_ledgers;
std::unique_ptr<QTemporaryDir> g_out;  // the written files

bool useLedger(int bills) { return g_ledgers.use(bills); }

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
BookFilter twoBooks() {
    const QString user = QString::fromLatin1(kUserId);
    BookFilter books(Book(kBookId, user));
    books.addBook(Book(kSharedBook, user));
    return books;
}

DateFilter everything() {
    DateFilter f;
    f.setTimeRangeFilter(QDateTime::fromSecsSinceEpoch(kFirstDay - 86400),
                         QDateTime::fromSecsSinceEpoch(kFirstDay + kSpan + 86400), false);
    return f;
}

QString outFile(const char* name) { return g_out->filePath(QString::fromLatin1(name)); }

// Our side: the export's writer fed by the ledger's rows as they are read.
bool exportThroughApp(const QString& path, size_t& bills) {
    const BillDao dao;
    const BookFilter books = twoBooks();
    const DateFilter all = everything();
    bills = 0;
    return ExportFactory::getExporter(path)->startExportFrom([&](const std::function<void(const Bill&)>& sink) {
        return dao.forEachByTime(QString::fromLatin1(kUserId), books, all, std::nullopt, [&](const Bill& bill) {
            ++bills;
            sink(bill);
        });
    });
}

// ---- The reference: the same file through the C API alone --------------

// One book's rows, newest first, with the file's columns worked out in SQL
// (category, type text, currency, the extra record's marks, the picture
// addresses); local time, amounts and quoting are left to the writer.
constexpr const char* kBookRowsSql =
    "SELECT b.id, b.time, c.name, CASE b.type WHEN 0 THEN '支出' WHEN 1 THEN '收入' WHEN 2 THEN '转账' "
    "WHEN 3 THEN '还款' WHEN 5 THEN '报销' ELSE '其它' END, b.money, "
    "ifnull(nullif(json_extract(b.extra, '$.curr.ss'), ''), ?1), b.fromact, b.targetact, b.remark, "
    "CASE WHEN b.type = 5 AND json_extract(b.extra, '$.baoxiaoed') = 1 THEN '是' END, "
    "json_extract(b.extra, '$.transfee'), b.username, "
    "CASE ifnull(json_extract(b.extra, '$.flag'), 0) & 3 WHEN 3 THEN '不计收支&预算' WHEN 1 THEN '不计收支' "
    "WHEN 2 THEN '不计预算' END, "
    "(SELECT group_concat(CASE WHEN value LIKE 'http%' THEN value ELSE ?2 || value || '!webporigin' END, ',') "
    "FROM json_each(b.images)) "
    "FROM user_bill b LEFT JOIN category c ON c.id = b.cateid "
    "WHERE b.userid = ?3 AND b.bookid = ?4 AND b.time >= ?5 AND b.time <= ?6 AND b.status != 0 ORDER BY b.time DESC";
constexpr const char* kSharedRowsSql =
    "WHERE b.bookid = ?4 AND b.time >= ?5 AND b.time <= ?6 AND b.status != 0 ORDER BY b.time DESC";

// The file's bytes, written to the descriptor in blocks.
class RowFile {
public:
    explicit RowFile(int fd) : _fd(fd) { _out.reserve(kBlock + 64 * 1024); }

    void text(const char* s, size_t n) {
        separate();
        const bool formula = n > 0 && std::strchr("=+-@\t\r", s[0]) != nullptr;
        bool quote = false;
        for (size_t i = 0; i < n && !quote; ++i) quote = s[i] == ',' || s[i] == '"' || s[i] == '\r' || s[i] == '\n';
        if (quote) _out += '"';
        if (formula) _out += '\'';
        for (size_t i = 0; i < n; ++i) {
            if (s[i] == '"' && quote) _out += '"';
            _out += s[i];
        }
        if (quote) _out += '"';
    }
    void text(sqlite3_stmt* st, int c) {
        const auto* s = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        text(s ? s : "", s ? size_t(sqlite3_column_bytes(st, c)) : 0);
    }
    void raw(const char* s, size_t n) {
        separate();
        _out.append(s, n);
    }
    // Shortest text that reads back to the same double, with ".0" on whole
    // numbers.
    void number(double v) {
        char buf[64];
        const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed).ptr;
        raw(buf, size_t(end - buf));
        if (std::find(buf, end, '.') == end) _out += ".0";
    }
    void time(qint64 seconds) {
        const time_t t = time_t(seconds);
        tm local{};
        localtime_r(&t, &local);
        char buf[32];
        const size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
        raw(buf, n);
    }
    void endRow() {
        _first = true;
        if (_out.size() >= kBlock) flush();
    }
    void newRow() { _out += "\r\n"; }
    bool flush() {
        _ok = _ok && ::write(_fd, _out.data(), _out.size()) == ssize_t(_out.size());
        _out.clear();
        return _ok;
    }

private:
    static constexpr size_t kBlock = 256 * 1024;
    void separate() {
        if (!_first) _out += ',';
        _first = false;
    }
    int _fd;
    std::string _out;
    bool _first = true;
    bool _ok = true;
};

bool exportThroughCApi(const QString& path, size_t& bills) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    RowFile file(fd);
    file.raw("\xEF\xBB\xBF" "DataId", 9);
    for (const char* title : {"时间", "分类", "类型", "金额", "币种", "账户1", "账户2", "备注", "已报销", "手续费",
                              "优惠券", "记账者", "账单标记", "账单图片"})
        file.text(title, std::strlen(title));
    file.endRow();
    const std::string base = CurrencyHelper::getBillCurrencySymbol(std::nullopt).toStdString();
    const std::string host = HostConfig::getImageHost().toStdString();
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(everything(), std::nullopt);
    bills = 0;
    bool ok = true;
    for (const qint64 book : {kBookId, kSharedBook}) {
        std::string sql = kBookRowsSql;
        if (book != kBookId) sql.replace(sql.find("WHERE"), std::string::npos, kSharedRowsSql);
        sqlite3_stmt* st = nullptr;
        ok = ok && sqlite3_prepare_v2(g_ledgers.bare(), sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
        sqlite3_bind_text(st, 1, base.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, host.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, kUserId, -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 4, book);
        sqlite3_bind_int64(st, 5, start);
        sqlite3_bind_int64(st, 6, end);
        int rc = SQLITE_ROW;
        while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++bills;
            file.newRow();
            char id[24] = {'v', 'l'};
            file.raw(id, size_t(std::to_chars(id + 2, id + sizeof id, sqlite3_column_int64(st, 0)).ptr - id));
            file.time(sqlite3_column_int64(st, 1));
            if (sqlite3_column_type(st, 2) == SQLITE_NULL) file.text("其它", std::strlen("其它"));
            else file.text(st, 2);
            file.raw(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)), size_t(sqlite3_column_bytes(st, 3)));
            file.number(sqlite3_column_double(st, 4));
            for (const int c : {5, 6, 7, 8, 9}) file.text(st, c);
            const double fee = sqlite3_column_double(st, 10);
            if (fee > 0) file.number(fee);
            else file.raw("", 0);
            if (fee < 0) file.number(-fee);
            else file.raw("", 0);
            for (const int c : {11, 12, 13}) file.text(st, c);
            file.endRow();
        }
        ok = ok && rc == SQLITE_DONE;
        sqlite3_finalize(st);
    }
    ok = file.flush() && ok;
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}

// ---- The benchmarks ---------------------------------------------------

template <bool (*exportFile)(const QString&, size_t&)>
void runExport(benchmark::State& state, const char* name) {
    if (!useLedger(int(state.range(0)))) return state.SkipWithError("no ledger");
    const QString path = outFile(name);
    size_t n = 0;
    const long before = faultsSoFar();
    for (auto _ : state) {
        if (!exportFile(path, n)) {
            state.SkipWithError("write failed");
            break;
        }
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["bills"] = double(n);
    state.counters["faults"] = double(faultsSoFar() - before) / double(std::max<int64_t>(1, state.iterations()));
}

void BM_ExportCsvExporter(benchmark::State& state) { runExport<exportThroughApp>(state, "ours.csv"); }
void BM_ExportCApi(benchmark::State& state) { runExport<exportThroughCApi>(state, "capi.csv"); }

void BM_ExportSqliteShell(benchmark::State& state) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (shell.isEmpty()) {
        state.SkipWithError("no sqlite3 shell (scripts/deps.sh installs it)");
        return;
    }
    if (!useLedger(kMedium)) return state.SkipWithError("no ledger");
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

// Both sides write the same file of the ledger, with every bill.
bool sidesAgree(int ledger) {
    if (!useLedger(ledger)) return false;
    size_t ours = 0, reference = 0;
    const QString a = outFile("check-ours.csv"), b = outFile("check-capi.csv");
    bool ok = exportThroughApp(a, ours) && exportThroughCApi(b, reference);
    QFile fa(a), fb(b);
    ok = ok && fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly);
    const bool same = ok && fa.readAll() == fb.readAll();
    QFile::remove(a);
    QFile::remove(b);
    if (!same || ours != reference || ours == 0)
        std::fprintf(stderr, "%d bills: the two files differ (%zu and %zu rows)\n", ledger, ours, reference);
    return same && ours == reference && ours > 0;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    g_out = std::make_unique<QTemporaryDir>();
    for (const int size : {kMedium, kLarge}) {
        if (!g_ledgers.add(size)) {
            std::fprintf(stderr, "could not prepare the %d-bill ledger\n", size);
            return 1;
        }
    }
    // The smaller ledger first, in a process that has read nothing larger:
    // a long read leaves free memory in the heap for the next one, which
    // would hide from the 100,000-bill gate what a program meets that
    // exports first.
    if (!sidesAgree(kMedium)) return 1;
    Collector collector;
    benchmark::RegisterBenchmark("BM_ExportCsvExporter", BM_ExportCsvExporter)->Arg(kMedium)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_ExportCApi", BM_ExportCApi)->Arg(kMedium)->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RegisterBenchmark("BM_ExportSqliteShell", BM_ExportSqliteShell)->Unit(benchmark::kMillisecond)->Iterations(3);
    runBenchmarks(argc, argv, collector);
    if (!sidesAgree(kLarge)) return 1;
    benchmark::ClearRegisteredBenchmarks();
    benchmark::RegisterBenchmark("BM_ExportCsvExporter", BM_ExportCsvExporter)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("BM_ExportCApi", BM_ExportCApi)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(1);
    runMoreBenchmarks(collector);
    bool ok = gate("CSV export, 100,000 bills: BillDao + CsvExporter vs C API", collector,
                   "BM_ExportCsvExporter/100000", "BM_ExportCApi/100000", "ms", 2.0);
    ok = gate("CSV export, 1,000,000 bills: BillDao + CsvExporter vs C API", collector,
              "BM_ExportCsvExporter/1000000", "BM_ExportCApi/1000000", "ms", 2.0) && ok;
    ok = gate("CSV export of 100,000 bills: BillDao + CsvExporter vs sqlite3 shell", collector,
              "BM_ExportCsvExporter/100000", "BM_ExportSqliteShell", "ms", 2.0) && ok;
    benchmark::Shutdown();
    g_ledgers.close();
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
