#pragma once

#include "bean/Book.h"
#include "bean/filter/BaseFilter.h"
#include "utils/VNotifier.h"

#include <vector>

// The chosen books, in order, each book id at most once. Listeners hear of
// every change; a copy of the filter starts without listeners.
class BookFilter : public BaseFilter, public ChangeNotifier {
public:
    explicit BookFilter(Book book);
    BookFilter(const BookFilter& other);
    BookFilter& operator=(const BookFilter& other);

    std::vector<Book> books;

    // Appends the book unless its id is chosen already (then false, no change).
    bool addBook(const Book& book);
    bool contains(qint64 bookId) const;
    // Removes the book with that id, or appends it; always notifies.
    void toggle(const Book& book);
    // Makes the book the only choice, unless its id is chosen already.
    bool singleSelect(const Book& book);
    void copy(const BookFilter& other, bool notify = true);
    // The config all chosen books share (same range text), else none.
    std::optional<BookConfig> getBookConfig() const;

    QString getKey() const override { return QStringLiteral("books"); }
    QString getValue() const override;
};
