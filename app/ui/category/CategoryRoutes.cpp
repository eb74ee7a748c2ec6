#include "ui/category/CategoryRoutes.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/category/CateSortPage.h"
#include "ui/category/CategoryManagePage.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/home/PlaceholderPage.h"

namespace {

// Until the book chooser plugs itself in: the default book and the user's
// visible local books as a plain option list.
OverlayRoute* categoryBookChooserStandIn(QWidget* context, qint64 chosenBookId,
                                         CategoryRoutes::OnBookChosen onChosen) {
    const QString uid = AccountManager::userId();
    QList<Book> books{BookManager::newDefaultBook(uid)};
    for (const Book& b : BookDao().listAll(QStringList{QStringLiteral("visible")}, {1}).value_or(QList<Book>()))
        if (b.canUser(uid)) books.append(b);
    QStringList names;
    for (const Book& b : books)
        names << (b.bookId == chosenBookId ? QStringLiteral("✓ ") : QString()) + b.name.value_or(QString());
    return showSheet(context, [books, names, onChosen](QWidget* parent) -> QWidget* {
        return new SimpleOptionListSheet(
            names, S::of().title_choose_book(),
            [books, onChosen, parent](int index, const QString&) {
                if (onChosen && index >= 0 && index < books.size()) onChosen(parent, books[index]);
            },
            {}, parent);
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
    r.categoryStat = [](const Category& c) -> BasePage* {
        return new PlaceholderPage(QStringLiteral("category_stat"), c.name.value_or(S::of().category_stat_title()),
                                   {{QStringLiteral("id"), c.id.value_or(-1)}});
    };
    r.chooseBook = categoryBookChooserStandIn;
    return r;
}
