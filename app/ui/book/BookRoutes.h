#pragma once

#include "bean/Book.h"

#include <functional>

class BasePage;

// The book screens the book list opens, as factories, so tests and other
// screens can reach them without knowing their classes.
struct BookRoutes {
    // The settings and members of one book.
    std::function<BasePage*(const Book& book)> bookDetail;
    // Joining another user's book by invite code.
    std::function<BasePage*()> joinBook;

    static BookRoutes& instance();
    static BookRoutes defaults();
};
