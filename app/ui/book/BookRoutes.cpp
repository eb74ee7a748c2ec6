#include "ui/book/BookRoutes.h"

#include "generated/l10n.h"
#include "ui/home/PlaceholderPage.h"

BookRoutes& BookRoutes::instance() {
    static BookRoutes routes = defaults();
    return routes;
}

BookRoutes BookRoutes::defaults() {
    BookRoutes r;
    r.bookDetail = [](const Book& book) -> BasePage* {
        return new PlaceholderPage(QStringLiteral("book_detail"), S::of().title_book_detail(),
                                   {{QStringLiteral("bookid"), book.bookId}});
    };
    r.joinBook = []() -> BasePage* {
        return new PlaceholderPage(QStringLiteral("book_join"), S::of().title_book_join());
    };
    return r;
}
