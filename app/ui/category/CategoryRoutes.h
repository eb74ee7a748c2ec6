#pragma once

#include "bean/Book.h"
#include "bean/Category.h"

#include <functional>

class BasePage;
class OverlayRoute;
class QWidget;

// The category screens other screens open, as factories, and the screens
// the category screens open that live elsewhere.
struct CategoryRoutes {
    // The category form, editing the given category.
    std::function<BasePage*(const Category& category)> categorySubmit;
    // The category form adding a child under the given top-level category.
    std::function<BasePage*(const Category& parent)> categoryAddChild;
    // Category management of the book on a tab: 0 spending, 1 income.
    std::function<BasePage*(int initTab, const Book& book)> categoryManage;
    // The statistics of one category.
    std::function<BasePage*(const Category& category)> categoryStat;
    // The book chooser (visible books, the given book marked as chosen). It
    // never closes itself: onChosen gets a widget inside it to close it by.
    using OnBookChosen = std::function<void(QWidget* chooser, const Book& book)>;
    std::function<OverlayRoute*(QWidget* context, qint64 chosenBookId, OnBookChosen onChosen)> chooseBook;

    static CategoryRoutes& instance();
    static CategoryRoutes defaults();
};
