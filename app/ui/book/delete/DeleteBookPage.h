#pragma once

#include "bean/Book.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>

class ProcessButton;

// Deletes a whole book behind the typed code: on the server first; after
// its success the book goes here together with its bills, members and
// categories, and the current book moves off it.
class DeleteBookPage : public BasePage {
    Q_OBJECT
public:
    explicit DeleteBookPage(Book book, QWidget* parent = nullptr);

    const Book& book() const { return _book; }
    bool isBusy() const { return _busy; }

    void _onConfirm();

private:
    QCoro::Task<> _startDelete();

    Book _book;
    bool _busy = false;
    ProcessButton* _button = nullptr;
};
