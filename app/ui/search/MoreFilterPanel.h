#pragma once

#include "bean/filter/BookFilter.h"
#include "bean/filter/MoneyFilter.h"
#include "bean/filter/TypesFilter.h"
#include "ui/search/BaseFilterPanel.h"

#include <functional>
#include <vector>

class FilterDatePeriodButton;
class QAbstractButton;
class QLabel;
class QLineEdit;

// The more-filter panel: book, amount range and bill type. It edits its own
// filters; confirm hands copies of them to the caller and remembers them, and
// revert() returns to what was last confirmed, so closing the panel without
// confirming changes nothing.
class MoreFilterPanel : public BaseFilterPanel {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const MoneyFilter&, const TypesFilter&, const BookFilter&)>;
    // Opens the book list with the filter's book marked; calls onChosen with
    // the book the user picks (the chooser closes itself first).
    using BookChooser =
        std::function<void(QWidget* context, const BookFilter& current, std::function<void(const Book&)> onChosen)>;

    // Bill types of the chips, in order.
    static const std::vector<int>& chipTypes();

    explicit MoreFilterPanel(OnChanged onChanged, bool animated = true, QWidget* parent = nullptr);

    const MoneyFilter& moneyFilter() const { return _money; }
    const TypesFilter& typesFilter() const { return _types; }
    const BookFilter& bookFilter() const { return _books; }

    // The actions behind the controls.
    void setMinText(const QString& text);
    void setMaxText(const QString& text);
    void clearMoney();
    void chooseType(int type);
    // True when the book became the choice.
    bool chooseBook(const Book& book);
    void confirm();
    void revert();

    QLineEdit* minField() const { return _min; }
    QLineEdit* maxField() const { return _max; }
    QAbstractButton* clearButton() const { return _clear; }
    QLabel* bookName() const { return _bookName; }
    const std::vector<FilterDatePeriodButton*>& typeChips() const { return _typeChips; }
    QAbstractButton* confirmButton() const { return _confirm; }

    static void setBookChooser(BookChooser chooser);
    QSize sizeHint() const override;

private:
    struct Snapshot {
        MoneyFilter money;
        TypesFilter types{true};
        BookFilter books;
        QString minText, maxText;
    };
    QWidget* _buildContent();
    void _refresh();
    void _openBookChooser();

    OnChanged _onChanged;
    MoneyFilter _money;
    TypesFilter _types{true};
    BookFilter _books;
    Snapshot _confirmed;
    QWidget* _box = nullptr;
    QLineEdit* _min = nullptr;
    QLineEdit* _max = nullptr;
    QAbstractButton* _clear = nullptr;
    QLabel* _bookName = nullptr;
    std::vector<FilterDatePeriodButton*> _typeChips;
    QAbstractButton* _confirm = nullptr;
};
