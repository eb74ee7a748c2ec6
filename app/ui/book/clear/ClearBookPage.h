#pragma once

#include "bean/Book.h"
#include "core/sync/answer_store.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QDate>
#include <QPointer>
#include <optional>

class OverlayHost;
class ProcessButton;
class QLabel;

// Deletes the bills of one book between two days, both included: on the
// server first, then the signed-in user's own bills of that range here,
// then a log entry. Opened with a book the user owns, it starts with that
// book chosen; any book picked in the chooser is taken and the server
// decides.
class ClearBookPage : public BasePage {
    Q_OBJECT
public:
    explicit ClearBookPage(std::optional<Book> book = std::nullopt, QWidget* parent = nullptr);

    const std::optional<Book>& bookToClear() const { return _book; }
    const std::optional<QDate>& startDate() const { return _start; }
    const std::optional<QDate>& endDate() const { return _end; }
    bool isBusy() const { return _busy; }

    void _chooseBook(const Book& book);
    // False (with the toast) when the day would end before the other starts.
    bool _pickStart(const QDate& day);
    bool _pickEnd(const QDate& day);
    void _openBookChooser();
    void _openDatePicker(bool forStart);
    // The checks, then the typed code, then the clear.
    void _onConfirm();

private:
    QCoro::Task<> _startClear();
    void _showChoices();

    std::optional<Book> _book;
    std::optional<QDate> _start;
    std::optional<QDate> _end;
    bool _busy = false;
    QLabel* _bookText = nullptr;
    QLabel* _startText = nullptr;
    QLabel* _endText = nullptr;
    ProcessButton* _button = nullptr;
};

namespace book_clear {

// After the server cleared the claim user's bills of the book in [start,
// end]: removes them on this device beside the window (BillDao::
// clearBookBeside), under a busy sign over the window of `host`, with the
// log entry when that user is still signed in, then tells the home list and
// the balances, whatever became of the screen that asked. A failure is said
// in words; the ledger then stays as it was.
QCoro::Task<> clearLocally(answer_store::Claim claim, Book book, qint64 start, qint64 end,
                           QPointer<OverlayHost> host);

}  // namespace book_clear
