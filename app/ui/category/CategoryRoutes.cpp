#include "ui/category/CategoryRoutes.h"

#include "generated/l10n.h"
#include "ui/home/PlaceholderPage.h"

CategoryRoutes& CategoryRoutes::instance() {
    static CategoryRoutes routes = defaults();
    return routes;
}

CategoryRoutes CategoryRoutes::defaults() {
    CategoryRoutes r;
    r.categorySubmit = [](const Category& c) -> BasePage* {
        return new PlaceholderPage(QStringLiteral("category_submit"), c.name.value_or(QString()),
                                   {{QStringLiteral("id"), c.id.value_or(-1)}});
    };
    r.categoryAddChild = [](const Category& parent) -> BasePage* {
        return new PlaceholderPage(QStringLiteral("category_submit"), S::of().category_title_add(),
                                   {{QStringLiteral("parentId"), parent.id.value_or(-1)}});
    };
    r.categoryManage = [](int initTab, const Book& book) -> BasePage* {
        return new PlaceholderPage(QStringLiteral("category_manage"), S::of().category_manage(),
                                   {{QStringLiteral("tab"), initTab}, {QStringLiteral("bookId"), book.bookId}});
    };
    return r;
}
