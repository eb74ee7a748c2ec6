#pragma once

#include "bean/Book.h"
#include "bean/Category.h"
#include "bean/DeleteCategoryCheckResult.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <optional>

class QVBoxLayout;

// Deleting a category that still has bills: the user picks the category
// (possibly of another book) that takes them, then confirms with a code.
class CategoryDeleteCheckPage : public BasePage {
    Q_OBJECT
public:
    CategoryDeleteCheckPage(Category category, DeleteCategoryCheckResult result, QWidget* parent = nullptr);

    const std::optional<Category>& replacement() const { return _newCategory; }
    const std::optional<Book>& replacementBook() const { return _newBook; }
    // The replacement is known to belong to another book.
    bool isMoveToNewBook() const;

    // What the bills under the category are, and what deleting will do.
    static QString getCountMsg(const DeleteCategoryCheckResult& result);
    static QString getOptionMsg(const DeleteCategoryCheckResult& result, const QString& name,
                                const std::optional<QString>& replacementName, bool moveToNewBook);

private:
    void _rebuild();
    void _chooseNewCategory();
    void _beforeDelete();
    QCoro::Task<> _doDelete();

    Category _category;
    DeleteCategoryCheckResult _result;
    std::optional<Category> _newCategory;
    std::optional<Book> _newBook;
    QVBoxLayout* _body = nullptr;
};
