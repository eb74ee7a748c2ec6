#pragma once

#include "bean/Bill.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace csv_export_detail {
class CsvRowWriter;
}

// Writes fetched bills into one file. startExport answers false when the
// file could not be written completely; nothing of a failed write is left.
class IExporter {
public:
    virtual ~IExporter() = default;
    virtual bool startExport(const QList<Bill>& bills) = 0;
    // Whether the last export failed only because its name was taken (a
    // file or a link already there): another name may still work.
    virtual bool nameWasTaken() const = 0;
};

// An exporter bound to its target file. The file is made by the export,
// readable by its owner only, and written once as a whole: an export never
// appends to or replaces a file that is already there, nor writes through a
// symbolic link standing under the name.
class BaseExporter : public IExporter {
public:
    explicit BaseExporter(QString filePath) : _filePath(std::move(filePath)) {}

    const QString& filePath() const { return _filePath; }
    bool nameWasTaken() const override { return _nameTaken; }

    // Writes the bytes as the file's whole content and flushes them to the
    // disk; false when the name is taken or the write failed (no partial
    // file stays).
    bool save2File(const QByteArray& bytes) const;
    // The same for content made in blocks: produce hands each block, in
    // order, to the write it is given (false once a write failed) and answers
    // whether the content is complete; an incomplete one leaves no file.
    using BlockWrite = std::function<bool(QByteArrayView block)>;
    bool save2File(const std::function<bool(const BlockWrite&)>& produce) const;

private:
    QString _filePath;
    mutable bool _nameTaken = false;
};

// The rows of one CSV file made while its bills arrive (an export's pages),
// kept as the bytes the file will hold, in blocks: a long export holds its
// rows, about a seventh of its bills' records, and never a list of the
// bills. Base currency and picture host are those of the moment it is made.
class CsvRows {
public:
    CsvRows();
    ~CsvRows();
    CsvRows(const CsvRows&) = delete;
    CsvRows& operator=(const CsvRows&) = delete;

    void add(const Bill& bill);

private:
    friend class CsvExporter;
    std::unique_ptr<csv_export_detail::CsvRowWriter> _writer;
    // Full blocks, in order; the writer holds the block being filled.
    std::vector<QByteArray> _blocks;
};

// The CSV bill file that spreadsheet programs open directly: a UTF-8
// byte-order mark, the title row, one row per bill in the order given, CR LF
// between rows and none after the last.
class CsvExporter : public BaseExporter {
public:
    using BaseExporter::BaseExporter;

    bool startExport(const QList<Bill>& bills) override;
    // The file of rows made beforehand: the same bytes as the list of the
    // bills they were made from.
    bool exportRows(const CsvRows& rows);

    static QStringList getCsvTitle();
    // The 15 cells of one bill, before quoting.
    static QStringList parseData(const Bill& bill);
    static QString parseBillFlag(const std::optional<BillExtra>& extra);
    static QString parseRealImageUrls(const std::optional<QStringList>& images);
    // The whole file content, byte-order mark included.
    static QByteArray buildFile(const QList<Bill>& bills);
    // Amounts as the file writes them: the shortest text that reads back to
    // the same double, with ".0" on whole numbers, exponent form below 1e-6
    // and from 1e21.
    static QString numberText(double value);
};
