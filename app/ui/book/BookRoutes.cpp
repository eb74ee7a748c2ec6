/*
 * Keeps one shared, changeable table of page factories, filled with the default book pages on
 * first use.
 */
#include "ui/book/BookRoutes.h"

#include "ui/book/detail/BookDetailPage.h"
#include "ui/book/join/JoinBookPage.h"

BookRoutes& BookRoutes::instance() {
    static BookRoutes routes = defaults();
    return routes;
}

BookRoutes BookRoutes::defaults() {
    BookRoutes r;
    r.bookDetail = [](const Book& book) -> BasePage* { return new BookDetailPage(book); };
    r.joinBook = []() -> BasePage* { return new JoinBookPage(); };
    return r;
}
