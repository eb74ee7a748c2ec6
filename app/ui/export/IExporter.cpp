#include "ui/export/IExporter.h"

#include "core/HostConfig.h"
#include "utils/date_utils.h"
#include "utils/money/CurrencyHelper.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <charconv>
#include <cmath>

namespace csv_export_detail {

// Spreadsheet programs run a cell that begins with one of these as a
// formula; a leading quote makes them show the text instead.
bool startsLikeFormula(const QString& text) {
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

QString textCell(const QString& text) {
    return startsLikeFormula(text) ? QLatin1Char('\'') + text : text;
}

QString textCell(const std::optional<QString>& text) { return textCell(text.value_or(QString())); }

bool needsQuotes(const QString& cell) {
    for (QChar c : cell) {
        const char16_t u = c.unicode();
        if (u == u',' || u == u'"' || u == u'\r' || u == u'\n') return true;
    }
    return false;
}

void appendCell(QString& out, const QString& cell) {
    if (!needsQuotes(cell)) {
        out += cell;
        return;
    }
    out += QLatin1Char('"');
    if (cell.contains(QLatin1Char('"')))
        out += QString(cell).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    else
        out += cell;
    out += QLatin1Char('"');
}

void appendRow(QString& out, const QStringList& cells) {
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) out += QLatin1Char(',');
        appendCell(out, cells[i]);
    }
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

// Hands the 15 cells of the bill, in order, to the sink.
template <typename Sink>
void forEachCell(const Bill& bill, const CsvContext& ctx, Sink&& sink) {
    const std::optional<BillExtra>& extra = bill.extra;
    const double fee = extra ? extra->transfee.value_or(0.0) : 0.0;
    sink(QStringLiteral("vl") + QString::number(bill.id));
    sink(date_utils::time2DateTime(bill.time));
    sink(bill.category && bill.category->name ? textCell(*bill.category->name) : QStringLiteral("其它"));
    sink(Bill::getBillTitle(bill.type, false));
    sink(CsvExporter::numberText(bill.money));
    if (extra && extra->curr && extra->curr->ss && !extra->curr->ss->isEmpty())
        sink(*extra->curr->ss);
    else
        sink(ctx.baseCurrency);
    sink(textCell(bill.fromact));
    sink(textCell(bill.targetact));
    sink(textCell(bill.remark));
    sink(bill.hasBaoxiaoed() ? QStringLiteral("是") : QString());
    sink(fee > 0 ? CsvExporter::numberText(fee) : QString());
    sink(fee < 0 ? CsvExporter::numberText(-fee) : QString());
    sink(textCell(bill.userName));
    sink(CsvExporter::parseBillFlag(extra));
    sink(bill.images && !bill.images->isEmpty() ? textCell(imageUrls(bill.images, ctx.imageHost)) : QString());
}

// Appends the bill's row straight to the text: a long export builds no
// list of cells per bill.
void appendBillRow(QString& out, const Bill& bill, const CsvContext& ctx) {
    bool first = true;
    forEachCell(bill, ctx, [&out, &first](const QString& cell) {
        if (!first) out += QLatin1Char(',');
        first = false;
        appendCell(out, cell);
    });
}

}  // namespace csv_export_detail

bool BaseExporter::save2File(const QByteArray& bytes) const {
    // QSaveFile would silently replace an existing file; an earlier export
    // under this name stays untouched.
    if (_filePath.isEmpty() || QFileInfo::exists(_filePath)) return false;
    QSaveFile file(_filePath);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

QStringList CsvExporter::getCsvTitle() {
    return {QStringLiteral("DataId"), QStringLiteral("时间"),     QStringLiteral("分类"),   QStringLiteral("类型"),
            QStringLiteral("金额"),   QStringLiteral("币种"),     QStringLiteral("账户1"),  QStringLiteral("账户2"),
            QStringLiteral("备注"),   QStringLiteral("已报销"),   QStringLiteral("手续费"), QStringLiteral("优惠券"),
            QStringLiteral("记账者"), QStringLiteral("账单标记"), QStringLiteral("账单图片")};
}

QStringList CsvExporter::parseData(const Bill& bill) {
    QStringList cells;
    csv_export_detail::forEachCell(bill, csv_export_detail::currentContext(),
                                   [&cells](const QString& cell) { cells << cell; });
    return cells;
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
    const csv_export_detail::CsvContext ctx = csv_export_detail::currentContext();
    QString text;
    text.reserve(64 + bills.size() * 120);
    csv_export_detail::appendRow(text, getCsvTitle());
    for (const Bill& bill : bills) {
        text += QStringLiteral("\r\n");
        csv_export_detail::appendBillRow(text, bill, ctx);
    }
    return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
}

bool CsvExporter::startExport(const QList<Bill>& bills) { return save2File(buildFile(bills)); }

QString CsvExporter::numberText(double value) {
    if (!std::isfinite(value)) return QString::number(value);
    char buf[64];
    const double magnitude = std::fabs(value);
    const bool exponent = magnitude != 0.0 && (magnitude < 1e-6 || magnitude >= 1e21);
    const auto res =
        std::to_chars(buf, buf + sizeof buf, value, exponent ? std::chars_format::scientific : std::chars_format::fixed);
    QString s = QString::fromLatin1(buf, res.ptr - buf);
    if (exponent) {
        // "1e-07" -> "1e-7": the exponent without padding zeros.
        const qsizetype e = s.indexOf(QLatin1Char('e'));
        qsizetype digits = e + 2;
        while (digits < s.size() - 1 && s.at(digits) == QLatin1Char('0')) s.remove(digits, 1);
        return s;
    }
    if (!s.contains(QLatin1Char('.'))) s += QStringLiteral(".0");
    return s;
}
