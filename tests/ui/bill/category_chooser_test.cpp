/*
 * Exercises the category chooser of the bill screen from the outside: list entries are stored
 * locally or served by a fake server, a real page is opened in a test window, and the visible
 * cells are read back and clicked. Most page tests follow one path: seed() and fresh() prepare the
 * local list, answer() prepares the server's, open() starts the page, and tap(), row() and
 * chosenNames() act on and read what is shown. The preparation has to come before open(), because
 * the page loads its list as it starts. Choices are checked in three places: on the cells, in the
 * shared provider, and in the ids reported to the selection callback.
 */
#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "database/CategoryDao.h"
#include "support/CategoryAnswers.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/bill/category/ChooseCategoryPage.h"
#include "ui/bill/category/ChooseCategoryState.h"
#include "ui/bill/category/SubmitBillAddCateAction.h"
#include "ui/category/CategoryRoutes.h"
#include "ui/category/category_item.h"
#include "ui/home/PlaceholderPage.h"
#include "utils/image/ImageCache.h"

#include <map>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

namespace {

// Some tests spell these ids out as text, such as the state key "1024_0" and the request field
// "2048", so a changed value has to be changed there too.
constexpr qint64 kBook = 1024;
constexpr qint64 kOtherBook = 2048;

class FakePackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

// Builds a category of user "A", the same user that SetUp logs in and that seed() stores under.
// With the default parent of -1 the parent id and level are left as the constructor set them; only
// a positive parent makes a level 2 child.
Category cat(qint64 id, const char* name, qint64 type, qint64 sort, qint64 book = kBook, qint64 parent = -1) {
    Category c(QString::fromUtf8(name), type);
    c.id = id;
    c.sort = sort;
    c.bookId = book;
    c.userid = QStringLiteral("A");
    // A plain token, not an address, so these cells have no picture to download.
    c.icon = QStringLiteral("ic_%1").arg(id);
    if (parent > 0) {
        c.parentid = parent;
        c.level = 2;
    }
    return c;
}

// Returns a copy of the parent with its children attached. The children take over the parent's
// type and book and are numbered from sort 1 in the order given, so {11, 12} get sorts 1 and 2.
// The parent must already have an id, because it is dereferenced for the children's parent id.
Category withChildren(Category parent, std::vector<std::pair<qint64, const char*>> children) {
    QList<Category> subs;
    qint64 sort = 1;
    for (const auto& [id, name] : children)
        subs.append(cat(id, name, parent.type, sort++, parent.bookId.value_or(kBook), *parent.id));
    parent.subList = subs;
    return parent;
}

// The spending categories of the main book, stored out of order so the
// grid has to sort them: 餐饮 (children 早餐, 午餐), 交通, 购物 (child 衣服), 娱乐.
QList<Category> spending(qint64 book = kBook) {
    // Listed by sort 3, 2, 1, 4, so a sorted grid reads ids 10, 20, 30, 40. The column of a
    // category in a wide window is then its sort minus one, which is how 购物 ends up in column 2.
    return {
        withChildren(cat(30, "购物", 0, 3, book), {{31, "衣服"}}),
        cat(20, "交通", 0, 2, book),
        withChildren(cat(10, "餐饮", 0, 1, book), {{11, "早餐"}, {12, "午餐"}}),
        cat(40, "娱乐", 0, 4, book),
    };
}

// Type 1 entries with ids that do not occur in spending(), so an id alone tells which list a
// choice came from.
QList<Category> income(qint64 book = kBook) {
    return {cat(60, "工资", 1, 1, book), withChildren(cat(70, "理财", 1, 2, book), {{71, "利息"}})};
}

// Records in order what the entry screen would hear. An empty entry means the page reported that
// nothing is chosen, which differs from no report at all. The callback keeps a pointer to this
// object, so it must outlive every page it was given to.
struct Told {
    std::vector<std::optional<qint64>> ids;
    ChooseCategoryPage::OnCategorySelected callback() {
        return [this](const std::optional<Category>& c) { ids.push_back(c ? c->id : std::nullopt); };
    }
};

// Gives each test a logged-in user "A", its own fake server and default routes. The pages live in
// one window that open() creates on first use.
class CategoryChooserTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        UserApiConfigs::resetForTests();
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<FakePackageInfo>());
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        // The server has to exist first, since its base URL is only known then. From here on
        // requests built from the configured host reach the fake server.
        HostConfig::updateConfigHost(server->baseUrl());
        // An empty list is the default reply, so a test that triggers a refresh without setting an
        // answer still gets a valid one. A later answer() or reply() for the same path takes its
        // place.
        answer({});
        CategoryRoutes::instance() = CategoryRoutes::defaults();
    }
    void TearDown() override {
        pages.clear();
        // The window goes first, and explicitly. It is declared before provider and told, so plain
        // member destruction would destroy those two while pages that use them still exist. The
        // vector cleared above holds bare pointers and frees nothing.
        window.reset();
        AbsRequest::dropCachedClient();
        // Lets events left over from the closed pages and the dropped client run while the server
        // object is still there.
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        // Tests put lambdas here that capture their own local variables by reference. Those locals
        // are gone by now, so the defaults must be back before anything else follows a route.
        CategoryRoutes::instance() = CategoryRoutes::defaults();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        AppTestBase::TearDown();
    }

    // The assertion returns from this helper only; the calling test is marked as failed but runs
    // on.
    static void seed(const QList<Category>& list, qint64 type) {
        ASSERT_TRUE(CategoryDao().saveNewList(QStringLiteral("A"), list, type, true));
    }
    // The list of the book and type counts as fetched just now.
    static void fresh(qint64 book, qint64 type) {
        KV::saveUserInt(ManagePresenter::refreshKey(book, type), Clock::nowMs());
    }
    // Sets what the next list requests receive, so it is called before the page is opened.
    void answer(const QList<Category>& list) {
        server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer(list));
    }
    size_t listRequests() const { return server->requestsTo(QStringLiteral("/category/listv2")).size(); }

    // Creates a page, adds it to the window and starts it. The size counts only for the first call
    // in a test, because later pages share the existing window. An initCateId of -1 stands for a
    // new bill, where the first category gets chosen; any other value is looked up in the list.
    ChooseCategoryPage* open(int type, qint64 initCateId, QSize size = QSize(1200, 700), qint64 book = kBook) {
        if (!window) {
            window = std::make_unique<KitWindow>(size);
            auto* layout = new QVBoxLayout(window->home());
            layout->setContentsMargins(0, 0, 0, 0);
        }
        auto* page = new ChooseCategoryPage(type, initCateId, told.callback(), provider.shared(type), book,
                                            window->home());
        window->home()->layout()->addWidget(page);
        // Counted from the start: a quick local answer can arrive while the page is still opening.
        QObject::connect(page, &ChooseCategoryPage::refreshFinished, page, [this, page] { ++refreshes[page]; });
        page->start();
        pages.push_back(page);
        settle();
        return page;
    }
    // Waits for the page's first refresh. The counter is never reset, so this returns at once if a
    // refresh has already finished, even one that ended while open() was still running.
    bool waitForRefresh(ChooseCategoryPage* page) {
        return waitUntil([&] { return refreshes[page] > 0; });
    }
    static void settle() {
        // A plain event loop pass may leave widgets scheduled with deleteLater alive. Delivering
        // the deletions here keeps cells of a replaced grid out of the findChildren lookups. Cell
        // pointers taken before a settle() may be dead after it, so look cells up again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(waitForLayout());
    }

    // The cells of a page as the user sees them, row by row.
    static QList<CategoryItemCell*> row(ChooseCategoryPage* page, int r) {
        QList<CategoryItemCell*> out;
        for (auto* grid : page->findChildren<CategoryCellGrid*>(QStringLiteral("categoryRow%1").arg(r)))
            if (grid->isVisible())
                for (int i = 0; i < grid->cellCount(); ++i) out.append(static_cast<CategoryItemCell*>(grid->cellAt(i)));
        return out;
    }
    static QStringList rowNames(ChooseCategoryPage* page, int r) {
        QStringList names;
        for (auto* c : row(page, r)) names << c->displayName();
        return names;
    }
    // Counts up from row 0 and stops at the first empty row, so an empty grid gives 0.
    static int rowCount(ChooseCategoryPage* page) {
        int n = 0;
        while (!row(page, n).isEmpty()) ++n;
        return n;
    }
    // The children panel now on screen, or null when none is visible. A closed panel may still
    // exist as a hidden widget, so only visibility counts.
    static QWidget* subList(ChooseCategoryPage* page) {
        for (auto* w : page->findChildren<QWidget*>(QStringLiteral("categorySubList")))
            if (w->isVisible()) return w;
        return nullptr;
    }
    static QList<CategoryItemCell*> subCells(ChooseCategoryPage* page) {
        QList<CategoryItemCell*> out;
        if (auto* box = subList(page)) out = box->findChildren<CategoryItemCell*>();
        return out;
    }
    static QStringList subNames(ChooseCategoryPage* page) {
        QStringList names;
        for (auto* c : subCells(page)) names << c->displayName();
        return names;
    }
    // The names of the chosen cells, top level first, then the panel's.
    static QStringList chosenNames(ChooseCategoryPage* page) {
        QStringList names;
        for (int r = 0; r < rowCount(page); ++r)
            for (auto* c : row(page, r))
                if (c->isSelected()) names << c->displayName();
        for (auto* c : subCells(page))
            if (c->isSelected()) names << QStringLiteral("sub:") + c->displayName();
        return names;
    }
    // Matches the category's own name and not the displayed one, so "餐饮" still finds its cell
    // while that cell reads "餐饮-午餐". A child is found only while its panel is open. A miss records
    // a failure and returns null.
    static CategoryItemCell* cell(ChooseCategoryPage* page, const QString& name) {
        for (int r = 0; r < rowCount(page); ++r)
            for (auto* c : row(page, r))
                if (c->category().name == name) return c;
        for (auto* c : subCells(page))
            if (c->category().name == name) return c;
        ADD_FAILURE() << "no cell " << name.toStdString();
        return nullptr;
    }
    static void tap(ChooseCategoryPage* page, const char* name) {
        auto* c = cell(page, QString::fromUtf8(name));
        ASSERT_TRUE(c);
        QTest::mouseClick(c, Qt::LeftButton);
        // A tap rebuilds the grid, so the page is settled before the test reads any cell.
        settle();
    }

    std::unique_ptr<FakeServer> server;
    std::unique_ptr<KitWindow> window;
    std::vector<ChooseCategoryPage*> pages;
    // Finished refreshes per page, counted by the connection made in open() and read by
    // waitForRefresh().
    std::map<ChooseCategoryPage*, int> refreshes;
    // Hands out one notifier per type, shared between the page and the test, so a test can read
    // the choice directly.
    ChooseCategoryProvider provider;
    // Shared by all pages of a test, so with several pages open their reports are mixed in one
    // list.
    Told told;
    ToastRecorder toasts;
};

TEST(ChooseCategoryNotifierTest, KeepsOneChoicePerBookAndType) {
    ChooseCategoryNotifier n;
    int heard = 0;
    const auto l = ChangeNotifier::makeListener([&] { ++heard; });
    n.addListener(l);

    EXPECT_FALSE(n.select(std::nullopt));
    EXPECT_TRUE(n.select(cat(10, "餐饮", 0, 1)));
    EXPECT_FALSE(n.select(cat(10, "餐饮", 0, 1))) << "the same category again changes nothing";
    EXPECT_TRUE(n.select(cat(60, "工资", 1, 1)));
    EXPECT_TRUE(n.select(cat(10, "餐饮", 0, 1, kOtherBook)));
    EXPECT_TRUE(n.select(cat(11, "早餐", 0, 1, kBook, 10)));
    // Four of the six calls change something: 10, then 60 under another type, 10 under another
    // book, and 11, which replaces 10 under the same book and type. The empty choice and the
    // repeated 10 are not announced.
    EXPECT_EQ(heard, 4);

    EXPECT_EQ(n.get(kBook, 0)->id, 11);
    EXPECT_EQ(n.get(kBook, 1)->id, 60);
    EXPECT_EQ(n.get(kOtherBook, 0)->id, 10);
    EXPECT_FALSE(n.get(kOtherBook, 1));
    // The key is the book id and the type joined by an underscore.
    EXPECT_TRUE(n.state().contains(QStringLiteral("1024_0")));
    n.removeListener(l);
}

TEST(CategoryGridGeometryTest, ColumnsAndRatioFollowTheWindow) {
    // The ratio can change while the columns stay: 375 and 400 wide both give 5 columns, but 0.9
    // and 1.0. The pairs 400x800 with 5 columns and 1200x700 with 8 are also what the row counts
    // in the page tests rely on.
    const struct {
        QSize window;
        int columns;
        double ratio;
    } cases[] = {
        {{375, 700}, 5, 0.9},   // small phone
        {{400, 800}, 5, 1.0},   // phone, portrait
        {{480, 380}, 5, 2.0},   // phone, landscape
        {{800, 1000}, 6, 1.2},  // tablet, portrait
        {{1000, 700}, 6, 2.2},  // tablet, landscape
        {{1200, 700}, 8, 2.0},  // desktop, wide
        {{1200, 1000}, 8, 1.0}, // desktop, nearly square
    };
    for (const auto& c : cases) {
        const auto g = CategoryGridGeometry::forWindow(QSizeF(c.window));
        EXPECT_EQ(g.columns, c.columns) << c.window.width() << "x" << c.window.height();
        EXPECT_DOUBLE_EQ(g.ratio, c.ratio) << c.window.width() << "x" << c.window.height();
    }
}

TEST_F(CategoryChooserTest, NewBillShowsParentsInOrderAndOpensTheFirstParent) {
    seed(spending(), 0);
    fresh(kBook, 0);
    auto* page = open(0, -1);

    EXPECT_EQ(rowNames(page, 0), (QStringList{"餐饮", "交通", "购物", "娱乐"}));
    EXPECT_EQ(rowCount(page), 1);
    ASSERT_TRUE(page->openedNode());
    EXPECT_EQ(page->openedNode()->category->id, 10);
    EXPECT_EQ(page->openedNode()->row, 0);
    EXPECT_EQ(page->openedNode()->column, 0);
    EXPECT_EQ(subNames(page), (QStringList{"早餐", "午餐"}));
    EXPECT_EQ(chosenNames(page), QStringList{"餐饮"});
    // Choosing the default category is reported too, and exactly once.
    EXPECT_EQ(told.ids, (std::vector<std::optional<qint64>>{10}));
    EXPECT_EQ(page->chosen()->id, 10);
    EXPECT_EQ(listRequests(), 0u) << "a fresh local list is not fetched again";
}

TEST_F(CategoryChooserTest, ExpandSwitchOffLeavesTheFirstParentClosed) {
    // The switch is read for the default opening, so it is set before the page exists. SetUp
    // resets it for the next test.
    ASSERT_TRUE(UserApiConfigs::updateExpandSubList(false));
    seed(spending(), 0);
    fresh(kBook, 0);
    auto* page = open(0, -1);

    EXPECT_FALSE(page->openedNode());
    EXPECT_EQ(subList(page), nullptr);
    EXPECT_EQ(chosenNames(page), QStringList{"餐饮"});
}

TEST_F(CategoryChooserTest, TapsOnParentsAndChildren) {
    seed(spending(), 0);
    fresh(kBook, 0);
    auto* page = open(0, -1);
    // Drops the report of the default choice so that the list at the end holds only the taps.
    told.ids.clear();

    // A child of the open panel.
    tap(page, "午餐");
    EXPECT_EQ(page->chosen()->id, 12);
    EXPECT_EQ(chosenNames(page), (QStringList{"餐饮-午餐", "sub:午餐"}));
    EXPECT_EQ(cell(page, QStringLiteral("餐饮"))->iconCategory().id, 12) << "the parent cell shows the child's icon";

    // Another parent with children: its panel opens under it, pointing at column 2.
    tap(page, "购物");
    EXPECT_EQ(page->openedNode()->category->id, 30);
    EXPECT_EQ(page->openedNode()->column, 2);
    EXPECT_EQ(subNames(page), QStringList{"衣服"});
    EXPECT_EQ(chosenNames(page), QStringList{"购物"});

    // The open parent again: the panel closes, the parent stays chosen and
    // the entry screen is not told.
    tap(page, "衣服");
    tap(page, "购物");
    EXPECT_EQ(subList(page), nullptr);
    ASSERT_TRUE(page->openedNode());
    EXPECT_FALSE(page->openedNode()->isOpen());
    // The cell reads 购物 again and not 购物-衣服, so closing the panel also takes the child's name off
    // the parent.
    EXPECT_EQ(chosenNames(page), QStringList{"购物"});

    // A parent without children while a panel is open closes the panel.
    tap(page, "餐饮");
    ASSERT_NE(subList(page), nullptr);
    tap(page, "交通");
    EXPECT_EQ(subList(page), nullptr);
    EXPECT_EQ(chosenNames(page), QStringList{"交通"});

    // Six taps on categories after the first child would suggest more entries, but the tap that
    // closed the panel of 购物 adds none. The order is 午餐, 购物, 衣服, 餐饮, 交通.
    EXPECT_EQ(told.ids, (std::vector<std::optional<qint64>>{12, 30, 31, 10, 20}));
}

TEST_F(CategoryChooserTest, EditedChildBillShowsTheJoinedNameAndKeepsTheChildOnParentTap) {
    seed(spending(), 0);
    fresh(kBook, 0);
    auto* page = open(0, 11);

    EXPECT_FALSE(page->openedNode()) << "no panel opens by default for an edited bill";
    EXPECT_EQ(chosenNames(page), QStringList{"餐饮-早餐"});
    EXPECT_EQ(cell(page, QStringLiteral("餐饮"))->iconCategory().id, 11);
    EXPECT_EQ(told.ids, (std::vector<std::optional<qint64>>{11}));

    // The panel was never opened here, so this tap opens it without moving the choice from 11. The
    // callback still receives 10, so the last reported id and the page's own choice differ at this
    // point.
    tap(page, "餐饮");
    EXPECT_EQ(subNames(page), (QStringList{"早餐", "午餐"}));
    EXPECT_EQ(page->chosen()->id, 11) << "the chosen child stays chosen";
    EXPECT_EQ(chosenNames(page), (QStringList{"餐饮-早餐", "sub:早餐"}));
    EXPECT_EQ(told.ids.back(), 10) << "the entry screen hears of the parent";
}

TEST_F(CategoryChooserTest, UnknownInitialCategoryLeavesNothingChosen) {
    seed(spending(), 0);
    fresh(kBook, 0);
    auto* page = open(0, 999);

    EXPECT_TRUE(chosenNames(page).isEmpty());
    EXPECT_FALSE(page->chosen());
    // An id that is not in the list does not fall back to the first category as -1 does. The page
    // reports the empty choice once.
    EXPECT_EQ(told.ids, (std::vector<std::optional<qint64>>{std::nullopt}));
}

TEST_F(CategoryChooserTest, IncomeAndSpendingPagesKeepTheirOwnListsAndChoices) {
    seed(spending(), 0);
    seed(income(), 1);
    fresh(kBook, 0);
    fresh(kBook, 1);
    auto* out = open(0, -1);
    // 71 is a child of 70, so its parent's cell shows the joined name from the start.
    auto* in = open(1, 71);

    EXPECT_EQ(rowNames(out, 0), (QStringList{"餐饮", "交通", "购物", "娱乐"}));
    EXPECT_EQ(rowNames(in, 0), (QStringList{"工资", "理财-利息"}));
    tap(in, "工资");
    EXPECT_EQ(provider(1).get(kBook, 1)->id, 60);
    EXPECT_EQ(provider(0).get(kBook, 0)->id, 10) << "the spending choice is untouched";
    EXPECT_EQ(cell(in, QStringLiteral("工资"))->isSelected(), true);
}

TEST_F(CategoryChooserTest, CategoryEventsReloadOnlyThePageOfTheirType) {
    seed(spending(), 0);
    seed(income(), 1);
    fresh(kBook, 0);
    fresh(kBook, 1);
    auto* out = open(0, -1);
    auto* in = open(1, -1);

    // The stored lists change behind the pages.
    ASSERT_TRUE(CategoryDao().saveAll(QList<Category>{cat(50, "医疗", 0, 5), cat(80, "奖金", 1, 3)}));
    auto& bus = EventBus::eventBus();
    // The second number is the type, here income. Nothing is deleted from the database, and 奖金
    // appears after the event, which shows that the page reloads the stored list instead of
    // removing the id from its own.
    bus.sendEvent(QStringLiteral("category.delete"), QList<qint64>{80, 1});
    settle();
    EXPECT_EQ(rowNames(out, 0).size(), 4) << "an income deletion leaves the spending page alone";
    EXPECT_EQ(rowNames(in, 0), (QStringList{"工资", "理财", "奖金"}));

    // For this event the payload is just the type. 医疗 was stored earlier but shows up only now, as
    // the income event did not reach this page.
    bus.sendEvent(QStringLiteral("category.update"), 0);
    settle();
    EXPECT_EQ(rowNames(out, 0), (QStringList{"餐饮", "交通", "购物", "娱乐", "医疗"}));
    EXPECT_EQ(subNames(out), (QStringList{"早餐", "午餐"})) << "the open panel stays open";
    EXPECT_EQ(chosenNames(out), QStringList{"餐饮"});

    // Sort 0 comes before 工资 with sort 1, so the new entry must become the first cell after the
    // reload.
    ASSERT_TRUE(CategoryDao().saveAll(QList<Category>{cat(90, "红包", 1, 0)}));
    bus.sendEvent(QStringLiteral("category.reorder"), 1);
    settle();
    EXPECT_EQ(rowNames(in, 0).first(), QStringLiteral("红包"));
}

TEST_F(CategoryChooserTest, ThirteenCategoriesFillRowsByTheWindowsColumns) {
    QList<Category> list;
    // The temporary byte array lives until the end of the full statement, and cat() copies the
    // text before that, so the pointer stays valid long enough.
    for (int i = 1; i <= 13; ++i) list.append(cat(100 + i, QString::number(i).toUtf8().constData(), 0, i));
    seed(list, 0);
    fresh(kBook, 0);
    auto* page = open(0, -1, QSize(400, 800));

    // At 400 wide there are 5 columns, so 13 cells fill rows of 5, 5 and 3. At 1200 wide there are
    // 8, which gives 8 and 5.
    ASSERT_EQ(rowCount(page), 3);
    EXPECT_EQ(row(page, 0).size(), 5);
    EXPECT_EQ(row(page, 1).size(), 5);
    EXPECT_EQ(row(page, 2).size(), 3);
    EXPECT_EQ(rowNames(page, 2), (QStringList{"11", "12", "13"}));

    // Widening the window to a desktop lays the grid out again in rows of eight.
    window->resize(QSize(1200, 700));
    settle();
    ASSERT_EQ(rowCount(page), 2);
    EXPECT_EQ(row(page, 1).size(), 5);
}

TEST_F(CategoryChooserTest, ABookWithoutCategoriesAsksTheServer) {
    // The server answers in its own order, which the grid keeps.
    QList<Category> answered = spending(kOtherBook);
    // Puts 餐饮 first and 购物 third, so the served order is 10, 20, 30, 40.
    std::swap(answered[0], answered[2]);
    answer(answered);
    // Held until the empty grid is checked: opening lays the page out, and a
    // prompt answer would otherwise land before the check.
    server->holdReplies(QStringLiteral("/category/listv2"));
    auto* page = open(0, -1, QSize(1200, 700), kOtherBook);
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    // Until the answer arrives the grid is empty and nothing is chosen.
    EXPECT_EQ(rowCount(page), 0);
    EXPECT_EQ(told.ids, (std::vector<std::optional<qint64>>{std::nullopt}));

    server->releaseHeld();
    ASSERT_TRUE(waitForRefresh(page));
    settle();
    ASSERT_EQ(listRequests(), 1u);
    const FakeServer::Request request = server->requestsTo(QStringLiteral("/category/listv2")).front();
    EXPECT_EQ(request.field(QStringLiteral("bookid")), QStringLiteral("2048"));
    EXPECT_EQ(rowNames(page, 0), (QStringList{"餐饮", "交通", "购物", "娱乐"}));
    EXPECT_EQ(chosenNames(page), QStringList{"餐饮"});
    // The first report was empty because there was nothing to choose from; once the list arrives
    // the default choice is made and reported.
    EXPECT_EQ(told.ids.back(), 10);
    EXPECT_EQ(CategoryDao().getListByType(QStringLiteral("A"), kOtherBook, 0).size(), 4) << "the answer is stored";
    // A successful answer also records the refresh time, so the next page on this book can use the
    // stored list.
    EXPECT_FALSE(ManagePresenter().needRefresh(kOtherBook, 0));
}

TEST_F(CategoryChooserTest, AFailedRefreshOfAnEmptyBookLeavesAnEmptyGrid) {
    // Takes the place of the empty answer from SetUp. The refresh still signals that it finished,
    // so waitForRefresh() works for failures too.
    server->reply(QStringLiteral("/category/listv2"), FakeServer::Reply{500, "oops"});
    auto* page = open(0, -1);
    ASSERT_TRUE(waitForRefresh(page));
    settle();

    EXPECT_EQ(rowCount(page), 0);
    EXPECT_FALSE(page->chosen());
    // The list is present but empty, which is different from a list that was never loaded.
    ASSERT_TRUE(page->list());
    EXPECT_TRUE(page->list()->isEmpty());
    EXPECT_TRUE(ManagePresenter().needRefresh(kBook, 0)) << "a failure is not a fresh list";
}

TEST_F(CategoryChooserTest, AStaleListIsReplacedByTheServerListKeepingAChoiceMadeMeanwhile) {
    struct Case {
        const char* tapped;  // nothing: no tap while the answer is on its way
        qint64 chosen;
        QStringList row;
    };
    const Case cases[] = {
        {nullptr, 12, {"交通", "餐饮-午餐"}},
        {"交通", 20, {"交通", "餐饮"}},
    };
    for (const Case& c : cases) {
        // Both cases share one database and one window. The previous round stored the server's two
        // categories and marked them fresh, so the local list and the stale time have to be set
        // again each round.
        seed(spending(), 0);
        // One millisecond past the refresh interval, so the list is just old enough to be fetched
        // again while still being shown at first.
        KV::saveUserInt(ManagePresenter::refreshKey(kBook, 0),
                        Clock::nowMs() - ManagePresenter::kRefreshIntervalMs - 1);
        answer({cat(20, "交通", 0, 1), withChildren(cat(10, "餐饮", 0, 2), {{12, "午餐"}, {13, "夜宵"}})});
        // A new provider forgets the choice of the previous round, so this page starts from its
        // initial category 12.
        provider = ChooseCategoryProvider();
        // The answer is held back so that the tap surely lands while it is on its way.
        server->holdReplies(QStringLiteral("/category/listv2"));
        auto* page = open(0, 12);
        EXPECT_EQ(chosenNames(page), QStringList{"餐饮-午餐"});

        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        if (c.tapped) tap(page, c.tapped);
        server->releaseHeld();
        ASSERT_TRUE(waitForRefresh(page));
        settle();

        // The server swaps the two parents and keeps child 12. Without a tap the choice of 12
        // survives the new list and shows as 餐饮-午餐; after the tap 20 is kept and 餐饮 loses the
        // suffix.
        EXPECT_EQ(rowNames(page, 0), c.row) << (c.tapped ? c.tapped : "no tap");
        EXPECT_EQ(page->chosen()->id, c.chosen) << (c.tapped ? c.tapped : "no tap");
        // Reports pile up over both rounds, so only the last one is compared.
        EXPECT_EQ(told.ids.back(), c.chosen);
        // Only top-level entries are counted: 4 before the refresh and 2 after it, with 12 and 13
        // nested inside 餐饮.
        EXPECT_EQ(CategoryDao().getListByType(QStringLiteral("A"), kBook, 0).size(), 2)
            << "the server list replaced the local one";
        // Leaves the shared window to the next round's page.
        page->hide();
    }
}

TEST_F(CategoryChooserTest, ARefreshOfTheFormerBookDoesNotReplaceTheNewBooksList) {
    seed(spending(), 0);
    fresh(kBook, 0);
    // The answer mixes types: two income entries and one spending entry. Only 房租 belongs to type
    // 0, which is why the stored spending list of that book has size 1 at the end.
    answer(income(kOtherBook) + QList<Category>{cat(210, "房租", 0, 1, kOtherBook)});
    auto* page = open(0, -1, QSize(1200, 700), kOtherBook);

    // The main book has a fresh local list, so the switch shows it without a request. The one
    // answer in play belongs to the former book and may arrive before or after this call; the
    // expected grid is the same either way.
    page->onBookChanged(kBook);
    settle();
    ASSERT_TRUE(waitForRefresh(page));
    settle();

    EXPECT_EQ(rowNames(page, 0), (QStringList{"餐饮", "交通", "购物", "娱乐"}));
    EXPECT_EQ(page->chosen()->id, 10);
    EXPECT_EQ(CategoryDao().getListByType(QStringLiteral("A"), kOtherBook, 0).size(), 1) << "the answer is still stored";
}

TEST_F(CategoryChooserTest, BookSwitchClosesThePanelAndReloads) {
    seed(spending(), 0);
    fresh(kBook, 0);
    QList<Category> other{cat(210, "房租", 0, 1, kOtherBook), withChildren(cat(220, "水电", 0, 2, kOtherBook), {{221, "电费"}})};
    // Saved for another book, so the list seeded above stays in place beside it.
    seed(other, 0);
    fresh(kOtherBook, 0);
    auto* page = open(0, -1);
    ASSERT_TRUE(page->openedNode()->isOpen());

    page->onBookChanged(kOtherBook);
    settle();
    EXPECT_EQ(rowNames(page, 0), (QStringList{"房租", "水电"}));
    EXPECT_EQ(subList(page), nullptr);
    // A closed panel keeps its node, so the node is still there and only isOpen() tells that
    // nothing is shown.
    ASSERT_TRUE(page->openedNode());
    EXPECT_FALSE(page->openedNode()->isOpen());
    EXPECT_EQ(provider(0).get(kOtherBook, 0)->id, 210);
    EXPECT_EQ(provider(0).get(kBook, 0)->id, 10) << "the first book's choice stays under its own key";
    EXPECT_EQ(chosenNames(page), QStringList{"房租"});

    // Opening a parent of the new book still works.
    tap(page, "水电");
    EXPECT_EQ(subNames(page), QStringList{"电费"});
}

TEST_F(CategoryChooserTest, LongPressOpensTheCategoryForm) {
    seed(spending(), 0);
    fresh(kBook, 0);
    std::vector<qint64> opened;
    // Replaces the route to the form so that the test sees which category was asked for. The
    // lambda writes to a local of this test and is removed again in TearDown.
    CategoryRoutes::instance().categorySubmit = [&](const Category& c) -> BasePage* {
        opened.push_back(c.id.value_or(0));
        return new PlaceholderPage(QStringLiteral("category_submit"), QStringLiteral("form"));
    };
    auto* page = open(0, -1);
    told.ids.clear();

    auto* c = cell(page, QStringLiteral("交通"));
    QTest::mousePress(c, Qt::LeftButton);
    // Held until the form opens, as a user holds: a loaded machine may take
    // longer than the long-press time to notice it.
    EXPECT_TRUE(waitUntil([&] { return !opened.empty(); }));
    QTest::mouseRelease(c, Qt::LeftButton);
    settle();

    EXPECT_EQ(opened, std::vector<qint64>{20});
    EXPECT_TRUE(told.ids.empty()) << "a long press is not a tap";
    EXPECT_EQ(page->chosen()->id, 10);
}

TEST_F(CategoryChooserTest, CellsDrawTheIconPictureOrTheFirstCharacter) {
    ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
    // Without this a picture kept in memory by an earlier test could appear without any request,
    // and the request count below would be off.
    CategoryIconView::clearPictureCacheForTests();
    server->reply(QStringLiteral("/icons/food.svg"),
                  FakeServer::Reply{200,
                                    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                    "<circle cx='5' cy='5' r='4'/></svg>",
                                    "image/svg+xml",
                                    {}});
    Category food = cat(10, "餐饮", 0, 1);
    food.icon = server->baseUrl() + QStringLiteral("/icons/food.svg");
    Category shopping = cat(30, "购物", 0, 2);
    // The two categories without a picture differ: here the icon is absent, while the next one has
    // an icon that is an empty string. Both fall back to the letter.
    shopping.icon.reset();
    Category nameless = cat(40, "", 0, 3);
    nameless.icon = QString();
    seed({food, shopping, nameless}, 0);
    fresh(kBook, 0);
    auto* page = open(0, -1);

    const auto cells = row(page, 0);
    ASSERT_EQ(cells.size(), 3);
    auto* foodIcon = cells[0]->findChild<CategoryIconView*>();
    ASSERT_NE(foodIcon, nullptr);
    // The picture may have loaded while open() was settling. Its signal would then be over, and
    // waiting for it would run into the timeout.
    if (!foodIcon->hasPicture()) {
        QSignalSpy loaded(foodIcon, &CategoryIconView::pictureLoaded);
        ASSERT_TRUE(loaded.wait(5000));
    }
    EXPECT_TRUE(foodIcon->hasPicture()) << "a category with an icon address shows its picture";
    EXPECT_EQ(foodIcon->letter(), QString());
    EXPECT_EQ(cells[1]->findChild<CategoryIconView*>()->letter(), QStringLiteral("购"));
    EXPECT_FALSE(cells[1]->findChild<CategoryIconView*>()->hasPicture());
    EXPECT_EQ(cells[2]->findChild<CategoryIconView*>()->letter(), QStringLiteral("-")) << "an empty name";

    // A tap rebuilds the grid; the picture comes from the cache at once.
    tap(page, "购物");
    // The cells are looked up again because the tap replaced the earlier ones. A picture right
    // after the rebuild, with the request count still at 1, shows that it was not fetched a second
    // time.
    EXPECT_TRUE(row(page, 0)[0]->findChild<CategoryIconView*>()->hasPicture());
    EXPECT_EQ(server->requestsTo(QStringLiteral("/icons/food.svg")).size(), 1u);
    CategoryIconView::clearPictureCacheForTests();
    ImageCache::instance().setRootForTests(std::nullopt);
}

TEST_F(CategoryChooserTest, AddCategoryActionOpensManagementOnTheTabOfTheBillType) {
    std::vector<std::pair<int, qint64>> opened;
    CategoryRoutes::instance().categoryManage = [&](int tab, const Book& book) -> BasePage* {
        opened.emplace_back(tab, book.bookId);
        return new PlaceholderPage(QStringLiteral("category_manage"), QStringLiteral("manage"));
    };
    window = std::make_unique<KitWindow>();
    auto* action = new SubmitBillAddCateAction(0, [] { return Book(kBook, QStringLiteral("A")); }, window->home());
    action->show();

    const struct {
        int billType;
        bool shown;
        int tab;
    } cases[] = {{0, true, 0}, {1, true, 1}, {5, true, 0}, {2, false, -1}, {3, false, -1}};
    for (const auto& c : cases) {
        action->setBillType(c.billType);
        EXPECT_EQ(!action->isHidden(), c.shown) << "bill type " << c.billType;
        if (!c.shown) continue;
        // Emptied before each click, so the comparison also proves that one click opens the screen
        // once.
        opened.clear();
        QTest::mouseClick(action, Qt::LeftButton);
        EXPECT_EQ(opened, (std::vector<std::pair<int, qint64>>{{c.tab, kBook}})) << "bill type " << c.billType;
    }

    // Logged out: the hint, and no management screen.
    AccountManager::resetForTests();
    opened.clear();
    // The last case left the button hidden with type 3, so it is brought back before the click.
    action->setBillType(0);
    QTest::mouseClick(action, Qt::LeftButton);
    EXPECT_TRUE(opened.empty());
    // The recorder has run since the start of the test, so a single text also shows that the
    // clicks while logged in raised no hint.
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("登录后才可以自定义分类数据")});
}

}  // namespace
