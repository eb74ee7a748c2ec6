/*
 * Keeps the list of chosen books, compares them by bookId alone, and writes the ids as
 * comma-separated request text. The editing methods change the list first and notify afterwards,
 * so listeners read the new choice.
 */
#include "bean/filter/BookFilter.h"

#include <QStringList>
#include <algorithm>

BookFilter::BookFilter(Book book) { books.push_back(std::move(book)); }

BookFilter::BookFilter(const BookFilter& other) : BaseFilter(other), ChangeNotifier(), books(other.books) {}

// Neither notifies nor touches this filter's own listeners; use copy when they must hear of the
// change.
BookFilter& BookFilter::operator=(const BookFilter& other) {
    books = other.books;
    return *this;
}

bool BookFilter::contains(qint64 bookId) const {
    return std::any_of(books.begin(), books.end(), [bookId](const Book& b) { return b.bookId == bookId; });
}

bool BookFilter::addBook(const Book& book) {
    if (contains(book.bookId)) return false;
    books.push_back(book);
    notifyListeners();
    return true;
}

void BookFilter::toggle(const Book& book) {
    const auto it =
        std::find_if(books.begin(), books.end(), [&book](const Book& b) { return b.bookId == book.bookId; });
    // Removing the last book is allowed and leaves the choice empty. A book chosen again goes to
    // the end.
    if (it != books.end())
        books.erase(it);
    else
        books.push_back(book);
    notifyListeners();
}

bool BookFilter::singleSelect(const Book& book) {
    if (contains(book.bookId)) return false;
    books = {book};
    notifyListeners();
    return true;
}

void BookFilter::copy(const BookFilter& other, bool notify) {
    books = other.books;
    if (notify) notifyListeners();
}

std::optional<BookConfig> BookFilter::getBookConfig() const {
    if (books.empty() || !books.front().config) return std::nullopt;
    const auto rangeOf = [](const Book& b) { return b.config ? b.config->rangeValue : std::nullopt; };
    const auto first = rangeOf(books.front());
    for (const Book& b : books) {
        // A book without a config compares as having no range text, so it matches only if the
        // first book's config has none either. Only this text is compared; the first book's config
        // is returned for all.
        if (rangeOf(b) != first) return std::nullopt;
    }
    return books.front().config;
}

QString BookFilter::getValue() const {
    QStringList ids;
    for (const Book& b : books) ids << QString::number(b.bookId);
    return ids.join(QLatin1Char(','));
}
