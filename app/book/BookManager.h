#pragma once

#include "bean/Book.h"

#include <optional>

// The current account book of the process: chosen at start-up and after
// every login or logout, remembered across runs under the user key
// "key_current_bookid", and moved to the default book when the current one
// is hidden or deleted.
class BookManager {
public:
    static constexpr qint64 DEFAULT_BOOK_ID = -1;

    static BookManager& bookManager();
    // Chooses the current book for the user now logged in.
    static void init();
    // Tests: forget the current book.
    static void resetForTests();

    // The current book; before the first choice, the logged-out placeholder.
    const Book& currentBook() const;
    qint64 getCurrentBookId() const { return currentBook().bookId; }

    // Makes the book current, remembers it, sends "book.switch"; false when
    // logged out or the book is current already.
    bool switchBook(const Book& book, bool showToast = true);
    // Takes the new state of the current book (same id); false otherwise.
    bool updateCurrentBook(const Book& book);
    // Moves to the default book when the hidden book is current.
    bool hideBook(qint64 bookId);
    // Moves to the default book when the deleted book is current, then sends
    // "book.delete" (with the id) and "book_refresh_local".
    bool deleteBook(qint64 bookId);

    // The default book of the logged-in user (needs no row of its own).
    static Book newDefaultBook(const QString& userId);

private:
    BookManager() = default;
    void _init();
    void _switch2Default();

    std::optional<Book> _currentBook;
};
