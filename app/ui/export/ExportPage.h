#pragma once

#include "bean/Bill.h"
#include "bean/Book.h"
#include "bean/filter/AssetsFilter.h"
#include "bean/filter/DateFilter.h"
#include "bean/filter/TypesFilter.h"
#include "ui/base/BasePage.h"
#include "ui/export/export_fetch.h"

#include <QCoroTask>
#include <QPointer>
#include <optional>

class CsvRows;
class ListTileWithLongTrailing;
class OptionItem;
class ProcessButton;
class QLabel;
class QStackedLayout;
class TapArea;

// Exports one book's bills, optionally narrowed by period, bill types and
// one account, from the server into a CSV file in the downloads folder, and
// opens the file in the desktop's default program. Once a file was written
// the screen shows it instead of the start button for the rest of its life.
class ExportPage : public BasePage {
    Q_OBJECT
public:
    static constexpr int kSetupDelayMs = 250;
    // A run that fetched bills blocks the next one for this long.
    static constexpr qint64 kMinRunIntervalMs = 10'000;
    // Names tried when the chosen one is taken before the file is made.
    static constexpr int kNameAttempts = 20;

    explicit ExportPage(QWidget* parent = nullptr);

    // The settings entry: only a signed-in user has bills on the server.
    static void open(QWidget* context);

    bool isLoaded() const { return _loaded; }
    bool isExporting() const { return _exporting; }
    bool hasSeveralBooks() const { return _severalBooks; }
    const std::optional<QString>& filePath() const { return _filePath; }
    int exportedCount() const { return _exportedCount; }
    const std::optional<Book>& book() const { return _book; }
    const std::optional<DateFilter>& dateFilter() const { return _dateFilter; }
    const std::optional<TypesFilter>& typesFilter() const { return _typesFilter; }
    const std::optional<AssetsFilter>& accountsFilter() const { return _accountsFilter; }

    void setBook(const Book& book);
    void setDateFilter(const DateFilter& filter);
    void setTypesFilter(const std::optional<TypesFilter>& filter);
    void setAccount(const Asset& account);

    // The start button.
    void startExport();
    // The result row: the written file in the desktop's default program.
    void startShareFile();
    // Writes the rows into a new file under a free name; its path, or
    // nothing when there is no downloads folder or the write failed.
    std::optional<QString> saveData(const CsvRows& rows);

protected:
    void onStart() override;

private:
    static QCoro::Task<> _run(QPointer<ExportPage> self, QString uid, qint64 bookId,
                              std::vector<export_fetch::FilterText> filters);
    void _finishRun(const export_fetch::Outcome& outcome, const CsvRows& rows);

    void _setup();
    QWidget* _buildContent();
    void _refresh();
    void _openGuide();
    void _chooseBook();
    void _chooseDate();
    void _chooseTypes();
    void _chooseAccount();

    bool _loaded = false;
    bool _exporting = false;
    qint64 _lastExportStamp = 0;
    std::optional<QString> _filePath;
    int _exportedCount = 0;
    bool _severalBooks = false;
    std::optional<Book> _book;
    std::optional<DateFilter> _dateFilter;
    std::optional<TypesFilter> _typesFilter;
    std::optional<AssetsFilter> _accountsFilter;

    QStackedLayout* _stack = nullptr;
    QWidget* _guideRow = nullptr;
    OptionItem* _bookRow = nullptr;
    QLabel* _bookValue = nullptr;
    QLabel* _dateValue = nullptr;
    QLabel* _typesValue = nullptr;
    ListTileWithLongTrailing* _accountRow = nullptr;
    QLabel* _accountValue = nullptr;
    QWidget* _resultBox = nullptr;
    QLabel* _resultTitle = nullptr;
    QLabel* _resultPath = nullptr;
    ProcessButton* _startButton = nullptr;
};
