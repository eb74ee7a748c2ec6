// The CSV export as the export screen makes it: the book's bills come from
// the server's export pages (export/fetchlist, 1,000 bills a page), each
// page is read by the request layer into records and turned into the file's
// rows as it arrives, and the rows are written to the file and flushed to
// the disk. The pages come from a stand-in server on 127.0.0.1 in a thread
// of its own, 100,000 and 1,000,000 bills (the same hundred pages of bills
// shaped like a user's, served again and again for the larger one), and the
// run's pause between pages is left out: what is timed is the reading and
// the writing. The reference fetches the same pages from the same server
// with a plain network client, reads them with a plain JSON parser and
// writes the file's cells straight from it, in blocks, then flushes it to
// the disk as ours is. Before timing, both files of the 100,000 bills must
// be the same bytes.
// Goal: within 2 times that reference at both sizes.
#include "bench_ledger.h"

#include "bean/Category.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PreferencesStore.h"
#include "core/platform/linux/LinuxPlatform.h"
#include "ui/export/IExporter.h"
#include "ui/export/export_factory.h"
#include "ui/export/export_fetch.h"
#include "utils/memory/heap_pages.h"
#include "utils/money/CurrencyHelper.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrlQuery>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace bench_ledger;

constexpr int kMedium = 100000;
constexpr int kLarge = kLedgerBills;
constexpr int kPageBills = 1000;
// The distinct pages: the larger export serves them again in turn.
constexpr int kDistinctPages = kMedium / kPageBills;

std::unique_ptr<QTemporaryDir> g_out;  // the settings and the written files

// ---- The stand-in server ---------------------------------------------

// One page's answer, but for its more-pages mark: the two ends of
// {"ec":200,"data":{"list":[...],"hasmore":N}}.
QByteArray pageHead(int distinct) {
    const QString user = QString::fromLatin1(kUserId);
    Json list = Json::array();
    for (int k = 0; k < kPageBills; ++k) {
        const LedgerBill l = ledgerBill(distinct * kPageBills + k, kMedium);
        Bill b;
        b.id = l.id;
        b.userid = QString::fromLatin1(l.scope.user);
        b.bookId = l.scope.book;
        b.type = l.type;
        b.remark = QString::fromStdString(l.remark);
        b.money = l.money;
        b.status = l.status == 0 ? 1 : l.status;  // the server's copies
        if (l.hasCategory) {
            b.cateid = l.cateid;
            Category c(QStringLiteral("category %1").arg(l.cateid % kCategories), isIncomeCategory(int(l.cateid % kCategories)));
            c.id = l.cateid;
            b.category = c;
        }
        b.time = l.time;
        b.createtime = l.time;
        b.updatetime = l.time;
        b.assetid = l.assetid;
        b.fromid = l.fromid;
        b.targetid = l.targetid;
        if (!l.extra.empty()) b.extra = BillExtra::fromJson(Json::parse(l.extra));
        if (!l.images.empty()) {
            QStringList images;
            for (const auto& name : Json::parse(l.images)) images << QString::fromStdString(name.get<std::string>());
            b.images = images;
        }
        if (!l.userName.empty()) b.userName = QString::fromStdString(l.userName);
        b.descinfo = QString::fromLatin1(l.type == 2 ? "cash->card" : "cash");
        list.push_back(b.toJson());
    }
    const std::string text = Json{{"ec", 200}, {"data", {{"list", list}, {"hasmore", 0}}}}.dump();
    // Everything before the mark's value.
    return QByteArray::fromStdString(text.substr(0, text.rfind("0}}")));
}

// Answers export/fetchlist from its own thread: page p of the export asked
// for (the number of bills is set before each run) is distinct page
// p % kDistinctPages, with the more-pages mark set on every page but the
// last. Keeps each connection open, as a server does.
class PageServer : public QTcpServer {
public:
    PageServer() {
        for (int p = 0; p < kDistinctPages; ++p) _heads.push_back(pageHead(p));
    }

    // The pages of an export of that many bills.
    void serve(int bills) { _pages.storeRelaxed(bills / kPageBills); }

protected:
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            for (;;) {
                const qsizetype headerEnd = buffer->indexOf("\r\n\r\n");
                if (headerEnd < 0) return;
                const QByteArray header = buffer->left(headerEnd).toLower();
                const qsizetype at = header.indexOf("content-length:");
                const int length = at < 0 ? 0 : header.mid(at + 15, header.indexOf('\r', at) - at - 15).trimmed().toInt();
                if (buffer->size() < headerEnd + 4 + length) return;
                const QUrlQuery form(QString::fromUtf8(buffer->mid(headerEnd + 4, length)));
                buffer->remove(0, headerEnd + 4 + length);
                answer(socket, form.queryItemValue(QStringLiteral("page")).toInt());
            }
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    void answer(QTcpSocket* socket, int page) {
        const QByteArray& head = _heads[size_t(page % kDistinctPages)];
        const QByteArray tail = page + 1 < _pages.loadRelaxed() ? "1}}" : "0}}";
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json;charset=utf-8\r\nContent-Length: " +
                      QByteArray::number(head.size() + tail.size()) + "\r\n\r\n");
        socket->write(head);
        socket->write(tail);
    }

    std::vector<QByteArray> _heads;
    QAtomicInt _pages;
};

PageServer* g_server = nullptr;
QString g_baseUrl;

QString outFile(const char* name) { return g_out->filePath(QString::fromLatin1(name)); }

// ---- Our side: the export screen's road ---------------------------------

// Every page of the book read into the file's rows as it arrives, then the
// rows written: what the export screen does from its start button to its
// file (the pages' book and user are the stand-in's to ignore).
bool exportThroughApp(const QString& path, size_t& bills) {
    auto rows = std::make_shared<CsvRows>();
    auto take = [rows](const std::vector<Bill>& page) {
        for (const Bill& bill : page) rows->add(bill);
    };
    auto fetching = export_fetch::fetchAllPages(QString(), -1, {}, {}, std::move(take));
    const export_fetch::Outcome outcome = QCoro::waitFor(std::move(fetching));
    bills = size_t(outcome.bills);
    return !outcome.failed && ExportFactory::getExporter(path)->exportRows(*rows);
}

// ---- The reference: a plain reader and writer of the same pages ----------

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
    void text(const std::string& s) { text(s.data(), s.size()); }
    // A text member of the object, or an empty cell.
    void text(const nlohmann::json& object, const char* key) {
        const auto it = object.find(key);
        if (it != object.end() && it->is_string()) text(it->get_ref<const std::string&>());
        else raw("", 0);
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

// The type names of the ledger's bills.
const char* typeName(qint64 type) {
    switch (type) {
    case 0: return "支出";
    case 1: return "收入";
    case 2: return "转账";
    case 3: return "还款";
    case 5: return "报销";
    default: return "其它";
    }
}

// One bill of a page as its row.
void writeBill(RowFile& file, const nlohmann::json& b, const std::string& base, const std::string& host) {
    file.newRow();
    char id[24] = {'v', 'l'};
    file.raw(id, size_t(std::to_chars(id + 2, id + sizeof id, b["id"].get<qint64>()).ptr - id));
    file.time(b["time"].get<qint64>());
    const nlohmann::json& category = b["category"];
    if (category.is_object() && category.contains("name") && category["name"].is_string())
        file.text(category["name"].get_ref<const std::string&>());
    else
        file.text("其它", std::strlen("其它"));
    const char* type = typeName(b["type"].get<qint64>());
    file.raw(type, std::strlen(type));
    file.number(b["money"].get<double>());
    const nlohmann::json& extra = b["extra"];
    const bool hasExtra = extra.is_object();
    const nlohmann::json* curr = hasExtra && extra.contains("curr") ? &extra["curr"] : nullptr;
    if (curr && curr->is_object() && curr->contains("ss") && (*curr)["ss"].is_string() &&
        !(*curr)["ss"].get_ref<const std::string&>().empty())
        file.text((*curr)["ss"].get_ref<const std::string&>());
    else
        file.text(base);
    file.text(b, "fromact");
    file.text(b, "targetact");
    file.text(b, "remark");
    const bool reimbursed = b["type"].get<qint64>() == 5 && hasExtra && extra.value("baoxiaoed", nlohmann::json()) == 1;
    if (reimbursed) file.text("是", std::strlen("是"));
    else file.raw("", 0);
    const double fee = hasExtra && extra.contains("transfee") && extra["transfee"].is_number() ? extra["transfee"].get<double>() : 0;
    if (fee > 0) file.number(fee);
    else file.raw("", 0);
    if (fee < 0) file.number(-fee);
    else file.raw("", 0);
    file.text(b, "username");
    const int flag = hasExtra && extra.contains("flag") && extra["flag"].is_number_integer() ? extra["flag"].get<int>() & 3 : 0;
    const char* flagText = flag == 3 ? "不计收支&预算" : flag == 1 ? "不计收支" : flag == 2 ? "不计预算" : "";
    file.text(flagText, std::strlen(flagText));
    const nlohmann::json& images = b["images"];
    if (images.is_array() && !images.empty()) {
        std::string urls;
        for (const auto& name : images) {
            if (!urls.empty()) urls += ',';
            const std::string& n = name.get_ref<const std::string&>();
            if (n.rfind("http", 0) == 0) urls += n;
            else urls += host + n + "!webporigin";
        }
        file.text(urls);
    } else {
        file.raw("", 0);
    }
    file.endRow();
}

// The page's answer body through a plain client of the same server.
std::optional<QByteArray> fetchPlain(QNetworkAccessManager& network, int page) {
    QNetworkRequest request(QUrl(g_baseUrl + QStringLiteral("export/fetchlist")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = network.post(request, "uid=&page=" + QByteArray::number(page) + "&bookid=-1");
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    std::optional<QByteArray> body;
    if (reply->error() == QNetworkReply::NoError) body = reply->readAll();
    reply->deleteLater();
    return body;
}

bool exportThroughPlainReader(const QString& path, size_t& bills) {
    static QNetworkAccessManager network;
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
    bills = 0;
    bool ok = true;
    for (int page = 0; ok; ++page) {
        const std::optional<QByteArray> body = fetchPlain(network, page);
        ok = body.has_value();
        if (!ok) break;
        const nlohmann::json answer = nlohmann::json::parse(body->constData(), body->constData() + body->size());
        const nlohmann::json& data = answer["data"];
        for (const nlohmann::json& b : data["list"]) {
            writeBill(file, b, base, host);
            ++bills;
        }
        if (data.value("hasmore", 0) != 1) break;
    }
    ok = file.flush() && ok;
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    return ok;
}

// ---- The benchmarks ---------------------------------------------------

template <bool (*exportFile)(const QString&, size_t&)>
void runExport(benchmark::State& state, const char* name) {
    g_server->serve(int(state.range(0)));
    const QString path = outFile(name);
    size_t n = 0;
    for (auto _ : state) {
        if (!exportFile(path, n) || n != size_t(state.range(0))) {
            state.SkipWithError("the export failed");
            break;
        }
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["bills"] = double(n);
}

void BM_ExportFromPages(benchmark::State& state) { runExport<exportThroughApp>(state, "ours.csv"); }
void BM_ExportPlainReader(benchmark::State& state) { runExport<exportThroughPlainReader>(state, "plain.csv"); }

BENCHMARK(BM_ExportFromPages)->Arg(kMedium)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportPlainReader)->Arg(kMedium)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(1);

// Both sides write the same file of the pages, with every bill.
bool sidesAgree(int bills) {
    g_server->serve(bills);
    size_t ours = 0, reference = 0;
    const QString a = outFile("check-ours.csv"), b = outFile("check-plain.csv");
    bool ok = exportThroughApp(a, ours) && exportThroughPlainReader(b, reference);
    QFile fa(a), fb(b);
    ok = ok && fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly);
    const bool same = ok && fa.readAll() == fb.readAll();
    QFile::remove(a);
    QFile::remove(b);
    if (!same || ours != reference || ours != size_t(bills))
        std::fprintf(stderr, "%d bills: the two files differ (%zu and %zu rows)\n", bills, ours, reference);
    return same && ours == reference && ours == size_t(bills);
}

// The request layer's services, settings in the scratch folder, and the
// stand-in as the API host; the run asks for the pages one after another
// without its pause.
bool prepare() {
    Platform::registerPaths(std::make_shared<BenchPaths>(g_out->path()));
    Platform::registerPreferences(
        std::make_shared<JsonFilePreferencesStore>(g_out->filePath(QStringLiteral("settings.json"))));
    Platform::registerDeviceInfo(std::make_shared<LinuxDeviceInfo>());
    Platform::registerPackageInfo(std::make_shared<LinuxPackageInfo>());
    Platform::registerScreenInfo(std::make_shared<LinuxScreenInfo>());
    if (!KV::init()) return false;
    auto* thread = new QThread();
    g_server = new PageServer();
    if (!g_server->listen(QHostAddress::LocalHost)) return false;
    g_baseUrl = QStringLiteral("http://127.0.0.1:%1/").arg(g_server->serverPort());
    g_server->moveToThread(thread);
    thread->start();
    HostConfig::updateConfigHost(g_baseUrl);
    export_fetch::pacing() = {.maxPages = kLarge / kPageBills + 1, .pauseMs = 0};
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program has it.
    heap_pages::prepare();
    qputenv("TZ", "Asia/Shanghai");
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    g_out = std::make_unique<QTemporaryDir>();
    if (!prepare()) {
        std::fprintf(stderr, "could not start the stand-in server\n");
        return 1;
    }
    // The larger export serves the same pages again: its runs check their
    // number of bills.
    if (!sidesAgree(kMedium)) return 1;
    Collector collector;
    runBenchmarks(argc, argv, collector);
    bool ok = gate("CSV export from the export pages, 100,000 bills: ours vs plain reader and writer", collector,
                   "BM_ExportFromPages/100000", "BM_ExportPlainReader/100000", "ms", 2.0);
    ok = gate("CSV export from the export pages, 1,000,000 bills: ours vs plain reader and writer", collector,
              "BM_ExportFromPages/1000000", "BM_ExportPlainReader/1000000", "ms", 2.0) &&
         ok;
    benchmark::Shutdown();
    AbsRequest::dropCachedClient();
    // The stand-in ends in its own thread, then the thread.
    QThread* thread = g_server->thread();
    QMetaObject::invokeMethod(g_server, [] { delete g_server; }, Qt::BlockingQueuedConnection);
    thread->quit();
    thread->wait();
    delete thread;
    return ok ? 0 : 1;
}
