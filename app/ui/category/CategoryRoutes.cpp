#include "ui/category/CategoryRoutes.h"

#include "ui/book/list/ChooseBookSheet.h"
#include "ui/category/CateSortPage.h"
#include "ui/category/CategoryManagePage.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/statistics/category/CategoryStatPage.h"

namespace {

// The visible books with the given one marked; the chooser is closed by
// the time the book is handed over, so there is no chooser left to close.
OverlayRoute* chooseCategoryBook(QWidget* context, qint64 chosenBookId, CategoryRoutes::OnBookChosen onChosen) {
    return ChooseBookSheet::pick(context, 1, chosenBookId, [onChosen = std::move(onChosen)](const Book& book) {
        if (onChosen) onChosen(nullptr, book);
    });
}

}  // namespace

CategoryRoutes& CategoryRoutes::instance() {
    static CategoryRoutes routes = defaults();
    return routes;
}

CategoryRoutes CategoryRoutes::defaults() {
    CategoryRoutes r;
    r.categorySubmit = [](const Category& c) -> BasePage* {
        CategorySubmitPage::Args args;
        args.category = c;
        return new CategorySubmitPage(args);
    };
    r.categoryAddChild = [](const Category& parent) -> BasePage* {
        CategorySubmitPage::Args args;
        args.parent = parent;
        return new CategorySubmitPage(args);
    };
    r.categoryManage = [](int initTab, const Book& book) -> BasePage* { return new CategoryManagePage(initTab, book); };
    r.categoryStat = [](const Category& c) -> BasePage* { return new CategoryStatPage(c); };
    r.chooseBook = chooseCategoryBook;
    return r;
}
