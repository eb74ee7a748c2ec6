// The book list as a user meets it: the grid for one or more books, tapping
// the current, another or a hidden book, the home's entries into it and the
// desktop pane, reloading on "book_refresh_local", and the add sheet with
// its three roads (new book, copy, join).
#include "book_fixture.h"
#include "bean/MonthBillList.h"
#include "generated/l10n.h"
#include "support/KeyboardWalk.h"
#include "support/ScreenCheck.h"
#include "ui/asset/run_deferred.h"
#include "ui/base/Navigator.h"
#include "ui/book/detail/BookDetailPage.h"
#include "ui/book/join/JoinBookPage.h"
#include "ui/book/list/BookListPage.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/book/submit/BookSubmitPage.h"
#include "ui/book/widget/BookItemWidget.h"
#include "ui/home/MainRightContentDelegate.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/month/MainHeaderWidget.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "utils/image/ImageCache.h"

#include <QApplication>
#include <QBuffer>
#include <QKeySequence>
#include <QPainter>

#include <QAbstractButton>

namespace {

using book_fixture::ServerBook;

// Adds to the base what the list tests share: opening a list and waiting until it is laid out,
// finding its tiles by book, and tapping them. Tests that read tile positions go through open or
// settle first, since positions mean nothing before the layout.
class BookListPageTest : public BookServerTest {
protected:
    // The home's entries can lead to the real book list only with the built routes; the base would
    // install the defaults.
    HomeRoutes builtRoutes() override { return builtHomeRoutes(); }

    Navigator* nav() const { return window->navigator(); }
    // Returns whatever list is on top after settling, so the result is null when the page did not
    // come up.
    BookListPage* open(int mode = 1) {
        gotoPage(window->home(), new BookListPage(mode));
        return settle();
    }
    // Null when the page on top is of another kind, which the tests also use to see that a list
    // has closed.
    BookListPage* page() const { return qobject_cast<BookListPage*>(nav()->currentPage()); }
    // A window of the size that has the keyboard; null when it never became
    // active.
    QWidget* activeWindow(QSize size) {
        makeWindow(size);
        QWidget* win = window->window();
        win->activateWindow();
        // Keyboard focus needs an active window, and the platform may grant that late or not at
        // all; the caller has to check for null.
        return QTest::qWaitForWindowActive(win) ? win : nullptr;
    }
    // Waits until the list on top shows its first list (it starts a moment
    // after it shows) and is laid out.
    BookListPage* settle() {
        // A failure is recorded but does not stop the function, so it may still return null.
        EXPECT_TRUE(waitUntil([this] { return page() && page()->hasFirstList(); })) << "no book list";
        runDeferred();
        // Delivers the waiting layout requests at once, so that sizes and positions are final when
        // the caller reads them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        return page();
    }
    // False while no chooser is on top as well as while it loads, so it can be polled right after
    // the click that opens it.
    bool chooserLoaded() const {
        auto* chooser = inOverlay<ChooseBookSheet>();
        return chooser && !chooser->isLoading();
    }
    // Returns the visible tiles in reading order, because findChildren follows the object tree and
    // not the screen. Tiles at (0, 0), (400, 0) and (0, 200) come back in just that order.
    static QList<BookItemWidget*> tilesOf(QWidget* root) {
        QList<BookItemWidget*> out;
        for (auto* t : root->findChildren<BookItemWidget*>()) {
            if (t->isVisible()) out << t;
        }
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) {
            // Positions are compared in window coordinates, so the order holds even for tiles with
            // different parents.
            const QPoint pa = a->mapTo(a->window(), QPoint()), pb = b->mapTo(b->window(), QPoint());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return out;
    }
    // Gives null when no visible tile shows the book; tapTile turns that into a test failure
    // instead of a crash.
    static BookItemWidget* tileOf(QWidget* root, qint64 id) {
        for (auto* t : tilesOf(root))
            if (t->book().bookId == id) return t;
        return nullptr;
    }
    static void tapTile(BookItemWidget* tile) {
        ASSERT_NE(tile, nullptr);
        // A third of the way across keeps the click away from the dots at the top right, which
        // open the settings instead.
        QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(tile->width() / 3, tile->height() / 2));
        runDeferred();
    }
};

// Each case fills the database with a number of books, opens the list in a window of its size, and
// compares both the grid's own figures and the drawn tiles.
TEST_F(BookListPageTest, TheGridFollowsTheNumberOfBooksAndTheWindow) {
    struct Case {
        const char* name;
        QSize window;
        int books;
        int columns;
        // Width divided by height, so 2 means a tile twice as wide as it is high.
        double ratio;
        qreal corner;
    };
    // One book takes a single column with corner 12 in either orientation. From two books on the
    // corner is 8, with two columns in portrait and three in landscape, even when there are just
    // two books to fill them.
    const std::vector<Case> cases = {
        {"one book, portrait", QSize(800, 900), 1, 1, 2.4785714285714286, 12},
        {"two books, portrait", QSize(800, 900), 2, 2, 2, 8},
        {"three books, phone", QSize(450, 800), 3, 2, 2, 8},
        {"two books, landscape", QSize(1200, 700), 2, 3, 2, 8},
        {"one book, landscape", QSize(1200, 700), 1, 1, 4, 12},
    };
    freshStamps();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Books of the case before would otherwise be counted as well.
        BookDao().deleteAll();
        std::vector<ServerBook> books;
        // The sort value follows the id, so the tiles have a definite order.
        for (int i = 1; i <= c.books; ++i) books.push_back({.id = i, .sort = i});
        store(books);
        makeWindow(c.window);
        BookListPage* p = open();
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->grid(), nullptr);
        EXPECT_EQ(p->grid()->columns(), c.columns);
        // The grid's figure is compared exactly. The drawn tile is rounded to whole pixels, so its
        // ratio further down gets a tolerance of 0.05.
        EXPECT_DOUBLE_EQ(p->grid()->ratio(), c.ratio);
        const auto tiles = tilesOf(p);
        ASSERT_EQ(tiles.size(), c.books);
        EXPECT_EQ(tiles[0]->cornerRadius(), c.corner);
        EXPECT_NEAR(double(tiles[0]->width()) / tiles[0]->height(), c.ratio, 0.05);
        // The second tile starts at the same height as the first, so they stand side by side and
        // the columns are really used.
        if (c.books > 1) {
            EXPECT_EQ(tiles[1]->y(), tiles[0]->y());
        }
        screen_check::keep(screen_check::shot(window->window()), QStringLiteral("book_list"),
                           QStringLiteral("%1x%2_%3").arg(c.window.width()).arg(c.window.height()).arg(c.books));
        window.reset();
    }
}

// Goes through the four things a click on a tile can do: nothing for the current book, settings by
// the dots, a toast for a hidden book, and a switch that closes the page.
TEST_F(BookListPageTest, TappingTheCurrentAnotherOrAHiddenBook) {
    freshStamps();
    store({{.id = 1, .sort = 1}, {.id = 2, .sort = 2}, {.id = 3, .visible = 0}});
    makeCurrent({.id = 1, .sort = 1});
    makeWindow(QSize(800, 900));
    BookListPage* p = open();
    ASSERT_NE(p, nullptr);
    // Book 3 is hidden, so the normal list leaves it out; the hidden list below shows it alone.
    EXPECT_EQ(ids(p->shownBooks()), (QList<qint64>{1, 2}));
    EXPECT_TRUE(tileOf(p, 1)->isChosen());
    // Removes what the setup has recorded, so the checks after the tap see its effects alone.
    events.clear();
    toasts.clear();

    // The current book: nothing at all.
    tapTile(tileOf(p, 1));
    EXPECT_EQ(page(), p);
    EXPECT_TRUE(toasts.texts().isEmpty());
    EXPECT_TRUE(events.isEmpty());

    // The dots at the top right open that book's settings, not a switch.
    server->replyJson(QStringLiteral("/book/members"),
                      Json{{"ec", 200}, {"data", {{"list", Json::array({{{"id", "A"}, {"bookid", 2}}})}}}});
    BookItemWidget* other = tileOf(p, 2);
    ASSERT_NE(other, nullptr);
    // Clicks the centre of the tile's own dots area, so the test keeps working if that area moves.
    QTest::mouseClick(other, Qt::LeftButton, {}, other->moreArea().center());
    waitUntil([this] { return qobject_cast<BookDetailPage*>(nav()->currentPage()) != nullptr; });
    // Tracks the settings page, so its destruction after the pop can be awaited.
    QPointer<BookDetailPage> detail = qobject_cast<BookDetailPage*>(nav()->currentPage());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->book().bookId, 2);
    // Opening the settings of book 2 left book 1 as the current one.
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), 1);
    // The settings ask the server for the members: the answer is in before it goes.
    EXPECT_TRUE(waitUntil([&] { return detail && !detail->members().isEmpty(); }));
    nav()->pop();
    EXPECT_TRUE(waitUntil([&] { return detail.isNull(); }));

    // The hidden books' screen: a tap only toasts.
    gotoPage(window->home(), new BookListPage(0));
    // The hidden list now lies over the first one, and settle looks at the page on top; p stays
    // alive beneath it.
    BookListPage* hidden = settle();
    ASSERT_NE(hidden, p);
    EXPECT_EQ(ids(hidden->shownBooks()), (QList<qint64>{3}));
    tapTile(tileOf(hidden, 3));
    EXPECT_EQ(toasts.texts(), QStringList{"已隐藏账本不支持选择"});
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), 1);
    EXPECT_EQ(page(), hidden);
    nav()->pop();
    ASSERT_TRUE(waitUntil([&] { return page() == p; }));

    // Another book: switched, announced, and the page closes.
    toasts.clear();
    tapTile(tileOf(p, 2));
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), 2);
    EXPECT_EQ(toasts.texts(), QStringList{"账本切换完毕"});
    EXPECT_EQ(events, QStringList{"book.switch"});
    // A depth of 1 means that just the home is left: the list closed itself after the switch.
    EXPECT_EQ(nav()->depth(), 1);
}

// Opens the hidden list the way a user does, through the button in the normal list, and compares
// the actions the two offer.
TEST_F(BookListPageTest, TheHiddenModeHasNoActionsAndExplainsAnEmptyList) {
    freshStamps();
    store({{.id = 1}});
    makeWindow(QSize(800, 900));
    BookListPage* normal = open(1);
    EXPECT_NE(normal->findChild<QAbstractButton*>(QStringLiteral("bookListAdd")), nullptr);
    EXPECT_NE(normal->findChild<QAbstractButton*>(QStringLiteral("bookListHidden")), nullptr);
    EXPECT_NE(normal->findChild<QAbstractButton*>(QStringLiteral("bookListRefresh")), nullptr);
    EXPECT_NE(normal->findChild<QAbstractButton*>(QStringLiteral("bookListHelp")), nullptr);
    normal->findChild<QAbstractButton*>(QStringLiteral("bookListHidden"))->click();
    // settle alone is not enough here: the normal list already has its books, so it would return
    // that one at once if the new page were not yet on top.
    waitUntil([&] { return page() != normal; });
    BookListPage* hidden = settle();
    ASSERT_NE(hidden, normal);
    EXPECT_EQ(hidden->visibleMode(), 0);
    // findChild finds invisible children too, so null means that the buttons were not made at all,
    // not merely hidden.
    for (const char* name : {"bookListAdd", "bookListHidden", "bookListRefresh", "bookListHelp"})
        EXPECT_EQ(hidden->findChild<QAbstractButton*>(QString::fromLatin1(name)), nullptr) << name;
    auto* text = hidden->findChild<QLabel*>(QStringLiteral("hiddenBooksEmptyText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "暂无隐藏账本");
    // The label existing is not proof enough; it must also be on the screen.
    EXPECT_TRUE(text->isVisible());
    EXPECT_EQ(hidden->findChild<QLabel*>(QStringLiteral("hiddenBooksWhat"))->text(), "什么是隐藏账本？");
}

// Two lists are open, the normal one beneath the hidden one. New books are stored behind their
// backs, and the events then decide which list picks them up.
TEST_F(BookListPageTest, ReloadsOnBookRefreshLocalForItsVisibility) {
    freshStamps();
    store({{.id = 1}, {.id = 2, .visible = 0}});
    makeWindow(QSize(800, 900));
    BookListPage* normal = open(1);
    gotoPage(window->home(), new BookListPage(0));
    BookListPage* hidden = settle();
    // Storing writes straight to the database and sends no event, so neither list has a reason to
    // reload yet.
    store({{.id = 3}, {.id = 4, .visible = 0}});

    // The payload names the visibility concerned. With 0 the hidden list gains book 4, while the
    // normal list still shows book 1 alone.
    EventBus::eventBus().sendEvent(QStringLiteral("book_refresh_local"), QVariantList{0});
    waitUntil([&] { return ids(hidden->shownBooks()) == QList<qint64>{2, 4}; });
    EXPECT_EQ(ids(hidden->shownBooks()), (QList<qint64>{2, 4}));
    EXPECT_EQ(ids(normal->shownBooks()), (QList<qint64>{1}));

    // Without a payload the normal list reloads as well and gains book 3.
    EventBus::eventBus().sendEvent(QStringLiteral("book_refresh_local"));
    waitUntil([&] { return ids(normal->shownBooks()) == QList<qint64>{1, 3}; });
    EXPECT_EQ(ids(normal->shownBooks()), (QList<qint64>{1, 3}));
    // The reloads read the database; the server was not asked for a list.
    EXPECT_EQ(server->requestsTo(QStringLiteral("/book/list")).size(), 0u);
}

// The desktop entry and the chip in the month header are built outside their usual places, and a
// click on either must lead to the normal book list.
TEST_F(BookListPageTest, TheHomesBookEntriesOpenTheBookList) {
    freshStamps();
    store({{.id = 1}});
    makeWindow(QSize(1200, 700));
    // make builds the widget that holds the entry, and tapName is the object name of the part
    // inside it to click.
    struct Entry {
        const char* name;
        std::function<QWidget*(QWidget*)> make;
        const char* tapName;
    };
    const std::vector<Entry> entries = {
        {"desktop title entry", [](QWidget* parent) { return HomeRoutes::instance().bookEntryForPC(parent); },
         "bookEntryCard"},
        {"month header chip",
         [](QWidget* parent) -> QWidget* {
             auto* header = new MainHeaderWidget(MonthBillList(), std::nullopt, false, parent);
             header->start();
             return header;
         },
         "bookChip"},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        QWidget* holder = e.make(window->home());
        // No layout gives the holder a size here, and clickCentre needs one to aim at the middle.
        holder->resize(600, 260);
        holder->show();
        runDeferred();
        auto* tap = holder->findChild<QWidget*>(QString::fromLatin1(e.tapName));
        ASSERT_NE(tap, nullptr);
        clickCentre(tap);
        BookListPage* p = settle();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->visibleMode(), 1);
        nav()->pop();
        ASSERT_TRUE(waitUntil([&] { return page() == nullptr; }));
        // The holder is a child of the home and would otherwise still lie there during the next
        // entry.
        delete holder;
    }
}

// In the desktop pane the list is a fixed section and not a page on the navigator, so a switch
// must not close it.
TEST_F(BookListPageTest, TheDesktopPaneStaysAfterASwitch) {
    freshStamps();
    store({{.id = 1}, {.id = 2}});
    makeWindow(QSize(1200, 700));
    auto* pane = new MainRightContentDelegate(QStringLiteral("books"), window->home());
    pane->resize(900, 600);
    pane->show();
    // The list comes from the pane itself, because page() looks at the navigator, where this list
    // does not appear. For the same reason settle is not used and the waiting is done by hand.
    auto* p = qobject_cast<BookListPage*>(pane->section());
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(waitUntil([&] { return p->hasFirstList(); }));
    runDeferred();
    tapTile(tileOf(p, 2));
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), 2);
    EXPECT_EQ(toasts.texts(), QStringList{"账本切换完毕"});
    // The same object is still the section and has not ended, and its mark has moved to book 2.
    EXPECT_EQ(pane->section(), p);
    EXPECT_FALSE(p->isEnded());
    EXPECT_TRUE(tileOf(p, 2)->isChosen());
}

// Takes the three cards in turn, form, joining and then copying, and returns to the same list
// after each. Copying is tried twice, once accepted and once refused.
TEST_F(BookListPageTest, TheAddSheetLeadsToTheFormTheCopyAndJoining) {
    freshStamps();
    store({{.id = 1, .sort = 1}, {.id = 2, .visible = 0}});
    makeWindow(QSize(800, 900));
    BookListPage* p = open();
    // Opens the sheet and clicks the card with the index: 0 for the form, 1 for the copy, 2 for
    // joining. A failed ASSERT inside leaves the lambda but not the test.
    auto openCard = [&](int index) {
        p->findChild<QAbstractButton*>(QStringLiteral("bookListAdd"))->click();
        runDeferred();
        auto* card = inOverlay<QWidget>(QStringLiteral("bookAddOption%1").arg(index));
        ASSERT_NE(card, nullptr);
        clickCentre(card);
        runDeferred();
    };
    openCard(0);
    EXPECT_NE(qobject_cast<BookSubmitPage*>(nav()->currentPage()), nullptr);
    // Taking a card also closes the sheet, so nothing lies over the form.
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    nav()->pop();
    ASSERT_TRUE(waitUntil([&] { return page() == p; }));

    openCard(2);
    EXPECT_NE(qobject_cast<JoinBookPage*>(nav()->currentPage()), nullptr);
    nav()->pop();
    ASSERT_TRUE(waitUntil([&] { return page() == p; }));

    // Copy: every book offered, none marked; the copy lands at the end.
    server->replyJson(QStringLiteral("/book/copy"),
                      Json{{"ec", 200}, {"data", Json{{"v", book_fixture::toServer({.id = 9, .sort = 0})}}}});
    openCard(1);
    waitUntil([this] { return chooserLoaded(); });
    auto* chooser = inOverlay<ChooseBookSheet>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->visibleFilter(), -1);
    EXPECT_EQ(inOverlay<QLabel>(QStringLiteral("sheetTitleText"))->text(), "选择要复制的账本");
    // The hidden book 2 is offered too, although the list behind the sheet does not show it.
    EXPECT_EQ(ids(QList<Book>(chooser->shownList().begin(), chooser->shownList().end())), (QList<qint64>{1, 2}));
    auto rows = chooser->findChildren<BookItemForChooseWidget*>();
    ASSERT_EQ(rows.size(), 2);
    for (auto* r : rows) EXPECT_FALSE(r->isChosen());
    // Picks the row by its book id, so the test does not depend on the order of the rows.
    for (auto* r : rows)
        if (r->bookId() == 2) clickCentre(r);
    // The copy's answer adds it to the list and closes the loading dialog.
    waitUntil([&] { return p->shownBooks().size() >= 2 && window->overlay()->routeCount() == 0; });
    const auto reqs = server->requestsTo(QStringLiteral("/book/copy"));
    ASSERT_EQ(reqs.size(), 1u);
    // The request carries the id of the book to copy; the id 9 of the copy comes from the server.
    EXPECT_EQ(reqs[0].field("v"), "2");
    // The copy is answered with sort 0 while book 1 has sort 1, and still it stands last.
    EXPECT_EQ(ids(p->shownBooks()), (QList<qint64>{1, 9}));
    EXPECT_TRUE(BookDao().findById(Json(9)).has_value());
    EXPECT_EQ(window->overlay()->routeCount(), 0);

    // A refused copy changes nothing and still closes the loading dialog.
    server->replyJson(QStringLiteral("/book/copy"), Json{{"ec", 500}, {"em", "busy"}});
    openCard(1);
    waitUntil([this] { return chooserLoaded(); });
    // Clears the toasts of the first copy, so the refusal is looked for among new ones.
    toasts.clear();
    // Without a name the first row is taken; which book it is does not matter, since the server
    // refuses.
    clickCentre(inOverlay<BookItemForChooseWidget>());
    // The refusal is told once its answer was read.
    waitUntil([this] {
        // Three things have to come together: the second request has arrived, its error text was
        // shown, and the loading dialog is gone. The request alone would be seen before the answer
        // was handled.
        return server->requestsTo(QStringLiteral("/book/copy")).size() == 2 &&
               toasts.texts().contains(QStringLiteral("busy")) && window->overlay()->routeCount() == 0;
    });
    EXPECT_EQ(server->requestsTo(QStringLiteral("/book/copy")).size(), 2u);
    EXPECT_EQ(ids(p->shownBooks()), (QList<qint64>{1, 9}));
    EXPECT_EQ(window->overlay()->routeCount(), 0);
}

// Signed in on a device that stores no book and cannot reach the server,
// the book list shows the default book at once and says the rest needs the
// network; its retry shows the server's books once it answers. The copy
// chooser does the same.
// The bar's add and help buttons are tab stops: Enter or Space opens the
// add sheet or the guide as a click does, and the closed sheet gives the
// keyboard back to the add button.
TEST_F(BookListPageTest, TheKeyboardReachesTheAddAndHelpButtons) {
    // The stored book and the fresh stamps let the list settle without a request, so nothing but
    // the keys changes the screen.
    freshStamps();
    store({{.id = 1, .sort = 1}});
    QWidget* win = activeWindow(QSize(800, 900));
    ASSERT_NE(win, nullptr);
    // Each key gets a newly opened list, so the walk with Tab does not start from where the round
    // before ended.
    for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        BookListPage* p = open();
        ASSERT_NE(p, nullptr);
        auto* add = p->findChild<QWidget*>(QStringLiteral("bookListAdd"));
        auto* help = p->findChild<QWidget*>(QStringLiteral("bookListHelp"));
        ASSERT_NE(add, nullptr);
        ASSERT_NE(help, nullptr);

        // Walks with Tab until the add button has the focus, instead of setting the focus, so a
        // button left out of the tab order would fail here.
        ASSERT_TRUE(keyboard_walk::tabUntil(win, [add](QWidget* f) { return f == add; })) << "Tab reaches the add button";
        EXPECT_TRUE(screen_check::showsFocusFrame(add));
        keyboard_walk::press(win, key);
        ASSERT_TRUE(waitUntil([&] { return inOverlay<QWidget>(QStringLiteral("bookAddOption0")) != nullptr; }))
            << "the add sheet did not open";
        keyboard_walk::press(win, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return topRoute() == nullptr; }));
        // Where the focus lands after Escape is what this checks: on the button that opened the
        // sheet.
        EXPECT_EQ(QApplication::focusWidget(), add);

        // The launcher keeps the addresses of both rounds, so the count is compared with the one
        // before the key press.
        const size_t launched = urlLauncher->launched.size();
        ASSERT_TRUE(keyboard_walk::tabUntil(win, [help](QWidget* f) { return f == help; })) << "Tab reaches help";
        EXPECT_TRUE(screen_check::showsFocusFrame(help));
        keyboard_walk::press(win, key);
        EXPECT_TRUE(waitUntil([&] { return urlLauncher->launched.size() == launched + 1; })) << "no guide opened";
        // Closes the list and waits for the home alone, so the next key opens its own page.
        nav()->pop();
        ASSERT_TRUE(waitUntil([&] { return nav()->depth() == 1; }));
    }
}

// Each card of the add sheet is a tab stop that Enter or Space takes as a
// click: the form for a new book, the chooser of the book to copy, joining.
TEST_F(BookListPageTest, TheKeyboardTakesEveryCardOfTheAddSheet) {
    freshStamps();
    store({{.id = 1, .sort = 1}});
    QWidget* win = activeWindow(QSize(800, 900));
    ASSERT_NE(win, nullptr);
    BookListPage* p = open();
    ASSERT_NE(p, nullptr);
    auto* add = p->findChild<QWidget*>(QStringLiteral("bookListAdd"));
    ASSERT_NE(add, nullptr);
    // The position in the array is the index of the card, so each card is checked against its own
    // target: the form, the chooser, the join page.
    const std::function<bool()> opened[] = {
        [&] { return qobject_cast<BookSubmitPage*>(nav()->currentPage()) != nullptr; },
        [&] { return inOverlay<ChooseBookSheet>() != nullptr; },
        [&] { return qobject_cast<JoinBookPage*>(nav()->currentPage()) != nullptr; },
    };
    // Two keys and three cards make six rounds, all on the same list page.
    for (const int key : {Qt::Key_Return, Qt::Key_Space}) {
        for (int index = 0; index < 3; ++index) {
            SCOPED_TRACE(QStringLiteral("card %1, %2").arg(index).arg(QKeySequence(key).toString()).toStdString());
            ASSERT_TRUE(keyboard_walk::tabUntil(win, [add](QWidget* f) { return f == add; }));
            // The sheet is opened with Return in each round; the key under test is used on the
            // card.
            keyboard_walk::press(win, Qt::Key_Return);
            const QString name = QStringLiteral("bookAddOption%1").arg(index);
            ASSERT_TRUE(waitUntil([&] { return inOverlay<QWidget>(name) && inOverlay<QWidget>(name)->isVisible(); }))
                << "the add sheet did not open";
            // The sheet is built again at each opening, so the card has to be looked up again as
            // well.
            QWidget* card = inOverlay<QWidget>(name);
            ASSERT_TRUE(keyboard_walk::tabUntil(win, [card](QWidget* f) { return f == card; }, 10))
                << "Tab does not reach the card; the focus is on " << keyboard_walk::focusedName();
            EXPECT_TRUE(screen_check::showsFocusFrame(card));
            keyboard_walk::press(win, key);
            ASSERT_TRUE(waitUntil(opened[index])) << "the card opened nothing";
            // Back to the list for the next card.
            while (topRoute()) topRoute()->close();
            while (nav()->depth() > 2) nav()->pop();
            // The loops above stop at depth 2, the home with the list on it. The list is therefore
            // never closed, and the add button found at the start stays valid for the next round.
            ASSERT_TRUE(waitUntil([&] { return page() == p && topRoute() == nullptr; }));
        }
    }
}

// No book is stored and no refresh stamp is recorded, so the list has to ask the server and fails.
// The default book must show regardless, first in the list and then in the copy chooser, and each
// then fetches the rest with its own retry.
TEST_F(BookListPageTest, OfflineTheDefaultBookShowsWithAWordOfWhyAndARetryFetchesTheRest) {
    OfflineSpell offline(server->baseUrl());
    makeWindow(QSize(800, 900));
    BookListPage* p = open();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ids(p->shownBooks()), (QList<qint64>{BookManager::DEFAULT_BOOK_ID}));
    ASSERT_EQ(tilesOf(p).size(), 1);
    EXPECT_EQ(tilesOf(p)[0]->book().name, QStringLiteral("默认账本"));
    // Gives an empty text both when the label is missing and when it is hidden. isVisibleTo asks
    // about visibility inside the given root, so it does not matter whether the window around it
    // is shown.
    const auto noticeText = [](QWidget* root) -> QString {
        auto* text = root->findChild<QLabel*>(QStringLiteral("networkNoticeText"));
        return text && text->isVisibleTo(root) ? text->text() : QString();
    };
    // The default book is there at once, but the notice appears only after the request has failed,
    // hence the wait.
    ASSERT_TRUE(waitUntil([&] { return !noticeText(p).isEmpty(); })) << "no word of why the list holds one book";
    EXPECT_EQ(noticeText(p), S::of().list_rest_needs_network());
    EXPECT_EQ(tilesOf(p).size(), 1) << "the default book stays";

    // The copy chooser: the default book, the same word and a retry.
    p->findChild<QAbstractButton*>(QStringLiteral("bookListAdd"))->click();
    runDeferred();
    clickCentre(inOverlay<QWidget>(QStringLiteral("bookAddOption1")));
    runDeferred();
    // The chooser's own request must have failed before its list and notice are read.
    ASSERT_TRUE(waitUntil([this] { return chooserLoaded(); }));
    auto* chooser = inOverlay<ChooseBookSheet>();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(ids(QList<Book>(chooser->shownList().begin(), chooser->shownList().end())),
              (QList<qint64>{BookManager::DEFAULT_BOOK_ID}));
    EXPECT_EQ(noticeText(chooser), S::of().list_rest_needs_network());

    // From here on the server can be reached. Its answer names the default book with id -1 too,
    // and the lists must show that book once, not twice.
    offline.end();
    server->replyJson(QStringLiteral("/book/list"), book_fixture::listAnswer({{.id = -1, .sort = 0, .name = QStringLiteral("默认账本")},
                                                                              {.id = 3, .sort = 1},
                                                                              {.id = 4, .sort = 2}}));
    clickCentre(chooser->findChild<QWidget*>(QStringLiteral("networkNoticeRetry")));
    // The retry is over when the three books are in and the loading state has ended; the notice
    // must be gone by then.
    ASSERT_TRUE(waitUntil([&] { return chooser->shownList().size() == 3u && !chooser->isLoading(); }));
    EXPECT_EQ(noticeText(chooser), QString());
    topRoute()->close();
    runDeferred();

    // The page has a retry of its own, apart from the chooser's, and is checked for the same three
    // books.
    clickCentre(p->findChild<QWidget*>(QStringLiteral("networkNoticeRetry")));
    ASSERT_TRUE(waitUntil([&] { return p->shownBooks().size() == 3; }));
    EXPECT_EQ(ids(p->shownBooks()), (QList<qint64>{-1, 3, 4}));
    // The data arrive before the widgets follow, so the notice and the tiles are awaited
    // separately.
    EXPECT_TRUE(waitUntil([&] { return noticeText(p).isEmpty() && tilesOf(p).size() == 3; }));
}

}  // namespace

namespace {

// Gives the look test a suite name of its own. The helpers are inherited, but the tests of the
// base suite are not run again for it.
class BookScreensLookTest : public BookListPageTest {};

TEST_F(BookScreensLookTest, ListChooserAndCoverSheetInBothThemesAndEverySize) {
    // Keeps the downloaded covers in the test's data directory, apart from the usual cache.
    ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
    ImageCache::instance().setLoopbackOnlyForTests(true);
    // The cover is drawn here rather than read from a file: a gradient whose colour changes across
    // the picture, so texts over it meet different backgrounds.
    QImage picture(540, 218, QImage::Format_RGB32);
    QLinearGradient g(0, 0, 540, 218);
    g.setColorAt(0, QColor(0xE0, 0x8A, 0x3C));
    g.setColorAt(1, QColor(0x3C, 0x6E, 0xE0));
    {
        // The inner block ends the painter before the image is encoded below.
        QPainter p(&picture);
        p.fillRect(picture.rect(), g);
    }
    QByteArray png;
    QBuffer buffer(&png);
    // The picture is encoded into memory, and save needs the buffer open for writing.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    server->reply(QStringLiteral("/cover.png"), {.body = png, .contentType = "image/png"});
    // The server answers at /cover.png, and the name is added here without a slash, so the base
    // address has to end with one.
    const QString cover = server->baseUrl() + QStringLiteral("cover.png");
    freshStamps();
    store({{.id = 1, .sort = 1, .name = QStringLiteral("日常账本"), .cover = cover},
           {.id = 2, .sort = 2, .name = QStringLiteral("家庭"), .cover = QStringLiteral("-"), .membercount = 3},
           {.id = 3, .sort = 3, .name = QStringLiteral("旅行"), .cover = cover, .membercount = 2},
           {.id = 4, .visible = 0, .name = QStringLiteral("旧账本"), .cover = QStringLiteral("-")}});
    // makeCurrent stores the whole book again, so the name, cover and member count are repeated; a
    // field left out would fall back to its default.
    makeCurrent({.id = 3, .sort = 3, .name = QStringLiteral("旅行"), .cover = cover, .membercount = 2});
    // Two looks and three sizes give six rounds, each with one picture of the list and one of the
    // chooser.
    for (bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            const QString tag =
                QStringLiteral("%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
            makeWindow(size);
            BookListPage* p = open();
            ASSERT_NE(p, nullptr);
            // The covers come from the server.
            EXPECT_TRUE(waitUntil([&] { return ImageCache::instance().contains(cover); }));
            // The cover being in the cache does not yet mean it is drawn; the deferred work runs
            // before the picture is taken.
            runDeferred();
            const QImage shot = screen_check::shot(window->window());
            EXPECT_TRUE(screen_check::lowContrastTexts(p, shot).isEmpty())
                << screen_check::lowContrastTexts(p, shot).join(", ").toStdString();
            screen_check::keep(shot, QStringLiteral("book_list"), QStringLiteral("list_") + tag);
            // Shows visible and hidden books together, with the id of the current book passed
            // along. The callback does nothing, since no row is picked here.
            ChooseBookSheet::show(p, -1, 3, [](const Book&) {});
            EXPECT_TRUE(waitUntil([this] { return chooserLoaded(); }));
            runDeferred();
            screen_check::keep(screen_check::shot(window->window()), QStringLiteral("book_list"),
                               QStringLiteral("chooser_") + tag);
            // The chooser is still open and goes with its window, so the next size starts from an
            // empty one.
            window.reset();
        }
    }
    // Both singletons outlive the test, so the theme and the cache directory are put back for
    // those that follow.
    ThemeManager::instance().setValue(std::nullopt);
    ImageCache::instance().setRootForTests(std::nullopt);
}

}  // namespace
