#include "ui/export/IExporter.h"

#include "core/HostConfig.h"
#include "utils/date_utils.h"
#include "utils/file_write.h"
#include "utils/money/CurrencyHelper.h"

#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace csv_export_detail {

// Spreadsheet programs run a cell that begins with one of these as a
// formula; a leading quote makes them show the text instead.
bool startsLikeFormula(QStringView text) {
    if (text.isEmpty()) return false;
    switch (text.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r': return true;
    default: return false;
    }
}

QString textCell(QStringView text) {
    return startsLikeFormula(text) ? QLatin1Char('\'') + text.toString() : text.toString();
}

QStringView viewOf(const std::optional<QString>& text) { return text ? QStringView(*text) : QStringView(); }

bool needsQuotes(QStringView cell) {
    for (QChar c : cell) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n') return true;
    }
    return false;
}

// What stays the same for every bill of one file.
struct CsvContext {
    QString baseCurrency;
    QString imageHost;
};

CsvContext currentContext() { return {CurrencyHelper::getBillCurrencySymbol(std::nullopt), HostConfig::getImageHost()}; }

QString imageUrls(const std::optional<QStringList>& images, const QString& host) {
    if (!images) return QString();
    QString out;
    bool first = true;
    for (const QString& name : *images) {
        if (!first) out += QLatin1Char(',');
        first = false;
        // A full address stays as the bill holds it: the file only names it.
        if (name.startsWith(QLatin1String("http")))
            out += name;
        else
            out += host + name + QStringLiteral("!webporigin");
    }
    return out;
}

// Amounts in the C locale: to_chars' shortest text that reads back to the
// same double, reshaped as the file writes it. Gives the length, at most 40
// bytes; nothing for a value that is not finite.
qsizetype numberChars(double value, char* out) {
    if (!std::isfinite(value)) return 0;
    const double magnitude = std::fabs(value);
    const bool exponent = magnitude != 0.0 && (magnitude < 1e-6 || magnitude >= 1e21);
    char buf[64];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, value, exponent ? std::chars_format::scientific : std::chars_format::fixed);
    qsizetype n = 0;
    if (exponent) {
        // "1e-07" -> "1e-7": the exponent without padding zeros.
        const char* p = buf;
        while (p != res.ptr && *p != 'e') out[n++] = *p++;
        for (int i = 0; i < 2 && p != res.ptr; ++i) out[n++] = *p++;  // 'e' and its sign
        while (p + 1 < res.ptr && *p == '0') ++p;
        while (p != res.ptr) out[n++] = *p++;
        return n;
    }
    bool point = false;
    for (const char* p = buf; p != res.ptr; ++p) {
        point = point || *p == '.';
        out[n++] = *p;
    }
    if (!point) {
        out[n++] = '.';
        out[n++] = '0';
    }
    return n;
}

// Hands the 15 cells of the bill, in order, to the sink: text(cell) for a
// text cell (quoted when needed and, whatever its source, kept from
// starting a formula), raw(chars, n) for a cell the file writes as it is,
// and id, time, number and type for the cells the sink formats.
template <typename Sink>
void forEachCell(const Bill& bill, const CsvContext& ctx, Sink& sink) {
    const std::optional<BillExtra>& extra = bill.extra;
    const double fee = extra ? extra->transfee.value_or(0.0) : 0.0;
    sink.id(bill.id);
    sink.time(bill.time);
    if (bill.category && bill.category->name)
        sink.text(*bill.category->name);
    else
        sink.text(u"其它");
    sink.type(bill.type);
    sink.number(bill.money);
    if (extra && extra->curr && extra->curr->ss && !extra->curr->ss->isEmpty())
        sink.text(*extra->curr->ss);
    else
        sink.text(ctx.baseCurrency);
    sink.text(viewOf(bill.fromact));
    sink.text(viewOf(bill.targetact));
    sink.text(viewOf(bill.remark));
    sink.text(bill.hasBaoxiaoed() ? QStringView(u"是") : QStringView());
    if (fee > 0)
        sink.number(fee);
    else
        sink.raw("", 0);
    if (fee < 0)
        sink.number(-fee);
    else
        sink.raw("", 0);
    sink.text(viewOf(bill.userName));
    sink.text(CsvExporter::parseBillFlag(extra));
    if (bill.images && !bill.images->isEmpty())
        sink.text(imageUrls(bill.images, ctx.imageHost));
    else
        sink.raw("", 0);
}

// The cells as texts, each as the file shows it before quoting.
struct CellList {
    QStringList cells;
    void text(QStringView cell) { cells << textCell(cell); }
    void raw(const char* chars, qsizetype n) { cells << QString::fromLatin1(chars, n); }
    void id(qint64 id) { cells << QStringLiteral("vl") + QString::number(id); }
    void time(qint64 time) { cells << date_utils::time2DateTime(time); }
    void number(double value) { cells << CsvExporter::numberText(value); }
    void type(qint64 type) { cells << Bill::getBillTitle(type, false); }
};

// The file's bytes, written as UTF-8 straight from the bills' texts and
// handed on in blocks: the rows of a long export are never all held, nor
// first built as one long text.
class CsvRowWriter {
public:
    explicit CsvRowWriter(CsvContext ctx) : _ctx(std::move(ctx)) {}

    QByteArray& bytes() { return _out; }

    void titleRow() {
        _out += QByteArrayLiteral("\xEF\xBB\xBF");
        _first = true;
        for (const QString& title : CsvExporter::getCsvTitle()) cell(title, false);
    }

    void billRow(const Bill& bill) {
        _out += "\r\n";
        _first = true;
        forEachCell(bill, _ctx, *this);
    }

    void text(QStringView value) { cell(value, true); }

    // A cell, quoted when needed; `guard` keeps it from starting a formula
    // (off only for what this file writes itself: titles, times, type names
    // and numbers, whose minus sign is no formula).
    void cell(QStringView value, bool guard) {
        separate();
        const bool formula = guard && startsLikeFormula(value);
        if (!needsQuotes(value)) {
            if (formula) _out += '\'';
            utf8(value);
            return;
        }
        _out += '"';
        if (formula) _out += '\'';
        for (qsizetype from = 0;;) {
            const qsizetype quote = value.indexOf(u'"', from);
            if (quote < 0) {
                utf8(value.sliced(from));
                break;
            }
            utf8(value.sliced(from, quote + 1 - from));
            _out += '"';
            from = quote + 1;
        }
        _out += '"';
    }

    void raw(const char* chars, qsizetype n) {
        separate();
        _out.append(chars, n);
    }

    void id(qint64 id) {
        char buf[24] = {'v', 'l'};
        const auto res = std::to_chars(buf + 2, buf + sizeof buf, id);
        raw(buf, res.ptr - buf);
    }

    void time(qint64 time) {
        const QDateTime dt = date_utils::dateOfSeconds(time);
        const QDate d = dt.date();
        if (!dt.isValid() || d.year() < 1 || d.year() > 9999) {
            cell(date_utils::time2DateTime(time), false);
            return;
        }
        const QTime t = dt.time();
        char buf[19];
        const auto digits = [&buf](int at, int value, int width) {
            for (int i = width - 1; i >= 0; --i, value /= 10) buf[at + i] = char('0' + value % 10);
        };
        digits(0, d.year(), 4);
        buf[4] = '-';
        digits(5, d.month(), 2);
        buf[7] = '-';
        digits(8, d.day(), 2);
        buf[10] = ' ';
        digits(11, t.hour(), 2);
        buf[13] = ':';
        digits(14, t.minute(), 2);
        buf[16] = ':';
        digits(17, t.second(), 2);
        raw(buf, sizeof buf);
    }

    void number(double value) {
        char buf[48];
        const qsizetype n = numberChars(value, buf);
        if (n > 0)
            raw(buf, n);
        else
            cell(CsvExporter::numberText(value), false);
    }

    void type(qint64 type) {
        // A handful of titles, each encoded once per file.
        for (const auto& [known, bytes] : _typeTitles) {
            if (known == type) {
                raw(bytes.constData(), bytes.size());
                return;
            }
        }
        const QString title = Bill::getBillTitle(type, false);
        if (needsQuotes(title)) {
            cell(title, false);
            return;
        }
        _typeTitles.emplace_back(type, title.toUtf8());
        raw(_typeTitles.back().second.constData(), _typeTitles.back().second.size());
    }

private:
    void separate() {
        if (!_first) _out += ',';
        _first = false;
    }

    // ASCII is copied as it is; the rest of a text that is not goes through
    // the same conversion as QString::toUtf8.
    void utf8(QStringView text) {
        const qsizetype at = _out.size();
        const qsizetype n = text.size();
        _out.resize(at + n);
        char* to = _out.data() + at;
        const char16_t* from = text.utf16();
        qsizetype i = 0;
        while (i < n && from[i] < 0x80) {
            to[i] = char(from[i]);
            ++i;
        }
        if (i == n) return;
        _out.resize(at + i);
        _out += text.sliced(i).toUtf8();
    }

    CsvContext _ctx;
    QByteArray _out;
    bool _first = true;
    std::vector<std::pair<qint64, QByteArray>> _typeTitles;
};

}  // namespace csv_export_detail

bool BaseExporter::save2File(const QByteArray& bytes) const {
    return save2File([&bytes](const BlockWrite& write) { return write(bytes); });
}

bool BaseExporter::save2File(const std::function<bool(const BlockWrite&)>& produce) const {
    _nameTaken = false;
    if (_filePath.isEmpty()) return false;
    // The name is made here or not at all: never through a link planted under
    // it, never over a file that is there, also one that appeared a moment
    // ago. The file holds the ledger's bills: the owner's only, as the ledger.
    const QByteArray native = QFile::encodeName(_filePath);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        _nameTaken = errno == EEXIST;
        return false;
    }
    QFile file;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        QFile::remove(_filePath);
        return false;
    }
    bool written = true;
    const bool produced = produce([&file, &written](QByteArrayView block) {
        written = written && file.write(block.data(), block.size()) == block.size();
        return written;
    });
    written = written && file_write::settle(file);
    file.close();
    if (!produced || !written) {
        // Nothing of a failed write stays.
        QFile::remove(_filePath);
        return false;
    }
    return true;
}

QStringList CsvExporter::getCsvTitle() {
    return {QStringLiteral("DataId"), QStringLiteral("时间"),     QStringLiteral("分类"),   QStringLiteral("类型"),
            QStringLiteral("金额"),   QStringLiteral("币种"),     QStringLiteral("账户1"),  QStringLiteral("账户2"),
            QStringLiteral("备注"),   QStringLiteral("已报销"),   QStringLiteral("手续费"), QStringLiteral("优惠券"),
            QStringLiteral("记账者"), QStringLiteral("账单标记"), QStringLiteral("账单图片")};
}

QStringList CsvExporter::parseData(const Bill& bill) {
    csv_export_detail::CellList list;
    csv_export_detail::forEachCell(bill, csv_export_detail::currentContext(), list);
    return list.cells;
}

QString CsvExporter::parseBillFlag(const std::optional<BillExtra>& extra) {
    if (!extra) return QString();
    const bool notCount = extra->isHasFlag(BillExtra::FLAG_NOT_COUNT);
    const bool notBudget = extra->isHasFlag(BillExtra::FLAG_NOT_BUDGET);
    if (notCount && notBudget) return QStringLiteral("不计收支&预算");
    if (notCount) return QStringLiteral("不计收支");
    if (notBudget) return QStringLiteral("不计预算");
    return QString();
}

QString CsvExporter::parseRealImageUrls(const std::optional<QStringList>& images) {
    return csv_export_detail::imageUrls(images, HostConfig::getImageHost());
}

QByteArray CsvExporter::buildFile(const QList<Bill>& bills) {
    csv_export_detail::CsvRowWriter writer(csv_export_detail::currentContext());
    writer.bytes().reserve(512 + bills.size() * 128);
    writer.titleRow();
    for (const Bill& bill : bills) writer.billRow(bill);
    return writer.bytes();
}

namespace {

// Blocks of a few hundred kilobytes: large enough that each write is cheap,
// small enough to stay in the cache while it is filled. Each is given room
// for the rows that end it as well, so it is not moved while it fills.
constexpr qsizetype kBlock = 256 * 1024;
constexpr qsizetype kBlockRoom = kBlock + 64 * 1024;

}  // namespace

CsvRows::CsvRows() : _writer(std::make_unique<csv_export_detail::CsvRowWriter>(csv_export_detail::currentContext())) {
    _writer->bytes().reserve(kBlockRoom);
    _writer->titleRow();
}

CsvRows::~CsvRows() = default;

void CsvRows::add(const Bill& bill) {
    _writer->billRow(bill);
    QByteArray& block = _writer->bytes();
    if (block.size() >= kBlock) {
        block.squeeze();  // the room left for the last row, given back in place
        _blocks.push_back(std::move(block));
        block = QByteArray();
        block.reserve(kBlockRoom);
    }
}

bool CsvExporter::exportRows(const CsvRows& rows) {
    return save2File([&rows](const BlockWrite& write) {
        for (const QByteArray& block : rows._blocks) {
            if (!write(block)) return false;
        }
        return write(rows._writer->bytes());
    });
}

bool CsvExporter::startExport(const QList<Bill>& bills) {
    // The rows as the export screen makes them from its pages.
    CsvRows rows;
    for (const Bill& bill : bills) rows.add(bill);
    return exportRows(rows);
}

QString CsvExporter::numberText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    char buf[48];
    return QString::fromLatin1(buf, csv_export_detail::numberChars(value, buf));
}
