#pragma once

#include "bean/Book.h"

#include <QToolButton>
#include <functional>

// The bill entry screen's bar action that opens category management for
// the entry screen's book, on the income tab for income bills and on the
// spending tab otherwise. Transfers (2) and repayments (3) have no
// categories, so the action hides for them.
class SubmitBillAddCateAction : public QToolButton {
    Q_OBJECT
public:
    SubmitBillAddCateAction(int billType, std::function<Book()> selectedBook, QWidget* parent = nullptr);

    // The entry screen's bill type changed.
    void setBillType(int billType);
    int billType() const { return _billType; }
    // The management tab the action opens for the current bill type.
    int manageTab() const { return _billType == 1 ? 1 : 0; }

private:
    void _onTap();

    int _billType;
    std::function<Book()> _selectedBook;
};
