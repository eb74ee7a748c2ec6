#pragma once

#include "bean/Book.h"
#include "bean/Category.h"

#include <functional>

class BasePage;

// The category screens other screens open, as factories. Each starts as a
// stand-in page until the category management screens plug themselves in.
struct CategoryRoutes {
    // The category form, editing the given category.
    std::function<BasePage*(const Category& category)> categorySubmit;
    // The category form adding a child under the given top-level category.
    std::function<BasePage*(const Category& parent)> categoryAddChild;
    // Category management of the book on a tab: 0 spending, 1 income.
    std::function<BasePage*(int initTab, const Book& book)> categoryManage;

    static CategoryRoutes& instance();
    static CategoryRoutes defaults();
};
