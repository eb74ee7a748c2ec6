// The category rows: the management row with its children grid, the
// ordering and chooser rows (as widgets and as a list over a model), and
// the grid cell's colours, each clicked as a user would.
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/category/CategoryRoutes.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/category/category_item.h"
#include "ui/category/category_rows.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitListView.h"
#include "utils/image/ImageCache.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QVBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

namespace {

// A parent id above zero makes the category a level-2 child. The default of -1 leaves parentid and
// level as the constructor set them, so callers get a top-level category.
Category rowCat(qint64 id, const QString& name, qint64 parent = -1) {
    Category c(name, 0);
    c.id = id;
    if (parent > 0) {
        c.parentid = parent;
        c.level = 2;
    }
    return c;
}

// Child ids are the parent's id times 100 plus their position, so parent 10 gets 1001 and 1002,
// named 子1 and 子2. With no children subList is not assigned at all, so the rows meet the same
// state as a plain category.
Category rowParent(qint64 id, const QString& name, int children) {
    Category c = rowCat(id, name);
    QList<Category> subs;
    for (int i = 1; i <= children; ++i) subs.append(rowCat(id * 100 + i, QStringLiteral("子%1").arg(i), id));
    if (children > 0) c.subList = subs;
    return c;
}

// Each test stages its own window. The routes and both picture caches are shared by the whole
// process, so they are reset on the way in and again on the way out.
class CategoryRowsTest : public AppTestBase {
protected:
    // The base set-up runs before dataDir() is read, because the image cache root is placed below
    // that directory. Clearing the picture cache makes a test fetch its icons instead of finding
    // ones an earlier test drew.
    void SetUp() override {
        AppTestBase::SetUp();
        CategoryRoutes::instance() = CategoryRoutes::defaults();
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
        CategoryIconView::clearPictureCacheForTests();
    }
    // The order matters: the window goes first, then queued events run while the server still
    // exists, and only then does the server go. The shared state is put back before the base class
    // tears down.
    void TearDown() override {
        window.reset();
        pumpEvents(10);
        server.reset();
        CategoryIconView::clearPictureCacheForTests();
        ImageCache::instance().setRootForTests(std::nullopt);
        CategoryRoutes::instance() = CategoryRoutes::defaults();
        AppTestBase::TearDown();
    }
    // A second call replaces the window, so rows and home pointers from the earlier stage must not
    // be used afterwards. The returned widget belongs to the window and serves as the parent of
    // the rows under test.
    QWidget* stage(QSize size = QSize(1200, 700)) {
        window = std::make_unique<KitWindow>(size);
        return window->home();
    }
    // Puts the widget on the stage, laid out at the stage's width.
    template <typename W>
    W* place(W* w) {
        w->setFixedWidth(window->home()->width());
        w->show();
        // Posted layout requests are delivered here at once, so the caller can read heights and
        // positions as soon as place() returns, without waiting for the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        return w;
    }
    // The search is by base class, so it collects the children's cells and the closing add cell
    // alike, in the order they were added to the grid.
    static QStringList cellTexts(QWidget* grid) {
        QStringList out;
        for (auto* cell : grid->findChildren<CategoryBaseCell*>()) out << cell->text();
        return out;
    }

    std::unique_ptr<KitWindow> window;
    // Stays null unless a test needs the network; resetting an empty pointer in TearDown does
    // nothing.
    std::unique_ptr<FakeServer> server;
};

TEST_F(CategoryRowsTest, ManageRowTapsItsLineItsMoreControlAndItsChildren) {
    QWidget* home = stage();
    std::vector<QString> taps, mores;
    std::vector<std::pair<qint64, qint64>> childTaps;
    const Category food = rowParent(10, QStringLiteral("餐饮"), 2);
    // Both the closed and the open row report into the same vectors, so counts add up across the
    // test: the one row tap seen at the end is the one made on the closed row.
    auto build = [&](bool expanded) {
        return place(static_cast<CategoryManageRow*>(category_item::buildCategoryItemForManage(
            home, food, expanded, [&](const Category& c) { taps.push_back(*c.name); },
            [&](const Category& c) { mores.push_back(*c.name); },
            [&](const Category& p, const Category& c) { childTaps.emplace_back(*p.id, *c.id); }, {})));
    };

    CategoryManageRow* closed = build(false);
    EXPECT_NE(closed->findChild<QWidget*>(QStringLiteral("categoryArrowRight")), nullptr);
    EXPECT_EQ(closed->findChild<CategorySubList*>(), nullptr) << "nothing follows a closed row";
    EXPECT_EQ(closed->findChild<QLabel*>(QStringLiteral("categoryManageName"))->text(), QStringLiteral("餐饮"));

    QWidget* more = closed->findChild<QWidget*>(QStringLiteral("categoryMore"));
    EXPECT_EQ(more->size(), QSize(44, 44)) << "a 20-wide icon padded 12 on every side takes the taps";
    // The point (2, 2) lies in the padding, since the icon itself starts 12 in, so this proves the
    // padding takes clicks as well.
    QTest::mouseClick(more, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(mores, std::vector<QString>{QStringLiteral("餐饮")});
    EXPECT_TRUE(taps.empty()) << "\"more\" does not tap the row";
    // The click is sent to the name label rather than to the row, and must still end up as a tap
    // on the row.
    QTest::mouseClick(closed->findChild<QLabel*>(QStringLiteral("categoryManageName")), Qt::LeftButton);
    EXPECT_EQ(taps, std::vector<QString>{QStringLiteral("餐饮")});

    CategoryManageRow* open = build(true);
    EXPECT_NE(open->findChild<QWidget*>(QStringLiteral("categoryArrowDown")), nullptr);
    auto* grid = open->findChild<CategorySubList*>(QStringLiteral("categoryChildrenGrid"));
    ASSERT_NE(grid, nullptr);
    // The position is mapped into the row's coordinates because the grid may sit inside nested
    // containers, where its own x would not show the indent.
    EXPECT_EQ(grid->mapTo(open, QPoint(0, 0)).x(), CategoryManageRow::kSubListIndent);
    EXPECT_EQ(cellTexts(grid), (QStringList{"子1", "子2", "添加子类"}));
    // Index 1 is the second child, whose id is 10 * 100 + 2 = 1002. The callback must deliver it
    // together with its parent's id, 10.
    auto* child = grid->findChildren<CategoryItemCell*>().at(1);
    QTest::mouseClick(child, Qt::LeftButton);
    EXPECT_EQ(childTaps, (std::vector<std::pair<qint64, qint64>>{{10, 1002}}));
    EXPECT_EQ(taps.size(), 1u) << "a child tap is not a row tap";
}

TEST_F(CategoryRowsTest, TheAddCellOfAChildrenGridOpensTheFormForAChildOfThatParent) {
    QWidget* home = stage();
    // The child tap callback is left empty, so the page that opens below can come only from the
    // grid's own handling of the add cell.
    auto* grid = place(category_item::buildCategorySubList(home, rowParent(7, QStringLiteral("购物"), 0), {}));
    EXPECT_EQ(cellTexts(grid), QStringList{"添加子类"}) << "a parent without children shows the add cell alone";
    auto* add = grid->findChild<CategoryBaseCell*>(QStringLiteral("categoryAddChild"));
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->hasGlyph());
    QTest::mouseClick(add, Qt::LeftButton);
    // The cast gives null for any other kind of page, so the assertion below also catches a wrong
    // destination. Child mode without editing means a new category under the parent, whose name
    // the form shows.
    auto* page = qobject_cast<CategorySubmitPage*>(window->navigator()->currentPage());
    ASSERT_NE(page, nullptr) << "the real category form opens";
    EXPECT_TRUE(page->isChildMode());
    EXPECT_FALSE(page->isEditing());
    auto* parentName = page->findChild<QLabel*>(QStringLiteral("categoryParentName"));
    ASSERT_NE(parentName, nullptr);
    EXPECT_EQ(parentName->text(), QStringLiteral("购物"));
}

TEST_F(CategoryRowsTest, ChildrenGridColumnsFollowTheWindow) {
    // With 14 cells, 12 columns fill as 12 + 2, which is 2 rows; 6 columns as 6 + 6 + 2 and 5
    // columns as 5 + 5 + 4, which are 3 rows each.
    const struct {
        QSize window;
        int columns;
        int rows;  // 13 children and the add cell
    } cases[] = {{{1200, 700}, 12, 2}, {{800, 900}, 6, 3}, {{450, 800}, 5, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.width());
        QWidget* home = stage(c.window);
        auto* grid = static_cast<CategorySubList*>(
            place(category_item::buildCategorySubList(home, rowParent(3, QStringLiteral("杂项"), 13), {})));
        EXPECT_EQ(grid->columns(), c.columns);
        auto cells = grid->findChildren<CategoryBaseCell*>();
        ASSERT_EQ(cells.size(), 14);
        // Rows are counted by the distinct y positions of the cells, so the count comes from the
        // real layout and not from the column number the grid reports.
        QList<int> tops;
        for (auto* cell : cells)
            if (!tops.contains(cell->y())) tops << cell->y();
        EXPECT_EQ(tops.size(), c.rows);
        EXPECT_EQ(cells.at(1)->y(), cells.at(0)->y()) << "cells fill a row before the next";
        // The bound allows 80 per row, so two rows may take up to 160. A grid that kept spare
        // height below its cells would push the following rows down.
        EXPECT_LE(grid->height(), c.rows * 80) << "the grid is as tall as its rows";
    }
}

TEST_F(CategoryRowsTest, ManageRowsAreCardsShapedByTheirPlaceInTheList) {
    QWidget* home = stage();
    // The place flags read first, last, second. Being first wins over being last for the corners,
    // and the radii list the two top corners before the two bottom ones. The line above is drawn
    // by the second row, while the first and last rows draw no lines.
    const struct {
        category_item::ManageRowPlace place;
        std::array<qreal, 4> radii;
        bool top, bottom;
    } cases[] = {
        {{true, true, false}, {8, 8, 0, 0}, false, false},  // a list of one row: top corners only
        {{true, false, false}, {8, 8, 0, 0}, false, false},
        {{false, true, false}, {0, 0, 8, 8}, false, false},
        {{false, false, true}, {0, 0, 0, 0}, true, true},  // the second row
        {{false, false, false}, {0, 0, 0, 0}, false, true},
    };
    for (const auto& c : cases) {
        // The rows are not placed on the stage: shape and dividers are settled when the row is
        // built, so no layout is needed to read them.
        auto* row = static_cast<CategoryManageRow*>(category_item::buildCategoryItemForManage(
            home, rowCat(1, QStringLiteral("交通")), false, {}, {}, {}, c.place));
        EXPECT_EQ(row->cornerRadii(), c.radii);
        EXPECT_EQ(row->drawsTopDivider(), c.top);
        EXPECT_EQ(row->drawsBottomDivider(), c.bottom);
    }
}

TEST_F(CategoryRowsTest, SortAndChooserRowsLineChildrenUpUnderTheirParentsName) {
    QWidget* home = stage();
    // This category has a parent id but keeps the level it was constructed with. The chooser must
    // still indent it, so the indent cannot depend on the level alone.
    Category lonely = rowCat(5, QStringLiteral("孤儿"));
    lonely.parentid = 9;  // top level, yet not a parent
    std::vector<qint64> tapped;
    // Sort rows put the icon at 12 for parents and children alike. Chooser rows start a parent's
    // icon at 16 and a child's at 62, which is 46 further in and past the parent's 34-wide icon
    // that ends at 50.
    const struct {
        CategoryRowDelegate::Kind kind;
        Category category;
        int height, iconLeft;
    } cases[] = {
        {CategoryRowDelegate::Kind::Sort, rowCat(1, QStringLiteral("餐饮")), 47, 12},
        {CategoryRowDelegate::Kind::Sort, rowCat(2, QStringLiteral("早餐"), 1), 47, 12},
        {CategoryRowDelegate::Kind::ChooseSheet, rowCat(1, QStringLiteral("餐饮")), 51, 16},
        {CategoryRowDelegate::Kind::ChooseSheet, rowCat(2, QStringLiteral("早餐"), 1), 51, 62},
        {CategoryRowDelegate::Kind::ChooseSheet, lonely, 51, 62},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category.name->toStdString());
        const bool sort = c.kind == CategoryRowDelegate::Kind::Sort;
        auto* row = static_cast<CategoryListRow*>(place(
            sort ? category_item::buildCategoryItemForSort(home, c.category)
                 : category_item::buildCategoryItemForChooseSheet(
                       home, c.category, [&](const Category& t) { tapped.push_back(*t.id); })));
        EXPECT_EQ(row->height(), c.height);
        EXPECT_EQ(row->iconView()->x(), c.iconLeft);
        EXPECT_EQ(row->iconView()->width(), 34);
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("categoryRowName"))->text(), *c.category.name);
        // The vector is shared by all cases, so it is emptied before the click to make the count
        // belong to this row.
        tapped.clear();
        // The click lands 5 from the right edge, away from icon and name, to show that the whole
        // width of a chooser row takes taps. A sort row is built without a callback and must
        // report nothing.
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 5, 10));
        EXPECT_EQ(tapped.size(), sort ? 0u : 1u);
    }
}

TEST_F(CategoryRowsTest, ChooserListOverAModelTapsRowsAndDrawsFetchedIcons) {
    server = std::make_unique<FakeServer>();
    server->reply(QStringLiteral("/icons/food.svg"),
                  FakeServer::Reply{200,
                                    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                                    "<rect width='10' height='10'/></svg>",
                                    "image/svg+xml",
                                    {}});
    QWidget* home = stage();
    Category food = rowParent(10, QStringLiteral("餐饮"), 2);
    food.icon = server->baseUrl() + QStringLiteral("/icons/food.svg");
    // Flattened, the list gives 1 + 2 rows for the first parent, 1 for the second and 1 + 1 for
    // the third, six in all. The null name of the third checks that a nameless category still gets
    // a row with empty text.
    const QList<Category> list{food, rowCat(20, QStringLiteral("交通")), rowParent(30, QString(), 1)};

    auto* model = new CategoryRowModel(home);
    // The tester is attached before the model is filled, so it also watches the change from empty
    // to six rows. In fatal mode a broken model contract ends the run instead of just logging.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model->setCategories(list, true);
    auto* view = new KitListView(home);
    auto* delegate = new CategoryRowDelegate(CategoryRowDelegate::Kind::ChooseSheet, view);
    view->setItemDelegate(delegate);
    view->setModel(model);
    view->setGeometry(0, 0, 400, 500);
    view->show();
    QCoreApplication::processEvents();

    ASSERT_EQ(model->rowCount(), 6) << "each parent is followed by its children";
    QStringList names;
    for (int r = 0; r < model->rowCount(); ++r) names << model->index(r).data().toString();
    EXPECT_EQ(names, (QStringList{"餐饮", "子1", "子2", "交通", "", "子1"}));
    EXPECT_TRUE(model->index(1).data(CategoryRowModel::IndentedRole).toBool());
    EXPECT_FALSE(model->index(3).data(CategoryRowModel::IndentedRole).toBool());
    // A row drawn by the delegate has the same height, 51, as the chooser row built as a widget,
    // so the two forms can stand in for each other.
    EXPECT_EQ(view->visualRect(model->index(1)).height(), 51);

    // The first paint asks for the icon; its arrival paints the row again.
    QSignalSpy repaint(delegate, &CategoryRowDelegate::repaintNeeded);
    // Grabbing the viewport forces a paint now, which starts the fetch. The spy is already
    // connected, so a quick answer cannot slip by unseen.
    view->viewport()->grab();
    ASSERT_TRUE(repaint.wait(5000));
    EXPECT_TRUE(category_item::cachedCategoryPicture(*food.icon).has_value());
    // This second grab runs the delegate's drawing once more, now with the picture in the cache.
    EXPECT_FALSE(view->viewport()->grab().isNull());

    QSignalSpy taps(view, &KitListView::rowTapped);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(model->index(3)).center());
    ASSERT_EQ(taps.count(), 1);
    // The signal carries the model index of the row. Row 3 of the flat model is the second entry
    // of the source list, so categoryAt must count the children in between to reach id 20.
    const Category* tapped = model->categoryAt(taps.at(0).at(0).toModelIndex().row());
    ASSERT_NE(tapped, nullptr);
    EXPECT_EQ(tapped->id, 20);
}

TEST_F(CategoryRowsTest, CellTextColoursAndTheSubCategoryCell) {
    QWidget* home = stage();
    const auto& theme = ThemeManager::instance().current();
    // The cell is not chosen, so the red passed in must be ignored. The expected colour is the
    // title style's own, or the scheme's onSurface when the style names none.
    auto* plain = static_cast<CategoryBaseCell*>(
        category_item::buildCategoryItemBase(home, QStringLiteral("餐饮"), std::nullopt, false, QColor(Qt::red), {}));
    EXPECT_EQ(plain->textColor(), theme.titleMedium.color.value_or(theme.scheme.onSurface));
    auto* accent = static_cast<CategoryBaseCell*>(
        category_item::buildCategoryItemBase(home, QStringLiteral("餐饮"), std::nullopt, true, std::nullopt, {}));
    EXPECT_EQ(accent->textColor(), theme.scheme.secondary) << "chosen without a colour: the accent";
    auto* red = static_cast<CategoryBaseCell*>(
        category_item::buildCategoryItemBase(home, QStringLiteral("餐饮"), std::nullopt, true, QColor(Qt::red), {}));
    EXPECT_EQ(red->textColor(), QColor(Qt::red));

    // A chosen child without an icon lends its name but not its (missing) icon.
    Category food = rowParent(10, QStringLiteral("餐饮"), 1);
    category_item::ItemOptions options;
    // The picked child travels in the options while the parent stays the cell's category. The
    // label joins both names with a hyphen, but the icon letter comes from the parent: 餐, not 子.
    options.subCate = food.subList->first();
    auto* cell = static_cast<CategoryItemCell*>(category_item::buildCategoryItemForSelect(
        home, 0, food, true, {}, QColor(Qt::red), std::move(options)));
    EXPECT_EQ(cell->displayName(), QStringLiteral("餐饮-子1"));
    auto* icon = cell->findChild<CategoryIconView*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->letter(), QStringLiteral("餐")) << "the parent's own circle";
}

// Pictures of the rows in both themes; runs only when VELMORA_TEST_SHOTS
// asks for pictures.
TEST_F(CategoryRowsTest, Shots) {
    if (screen_check::shotsDir(QStringLiteral("category")).isEmpty()) GTEST_SKIP() << "no pictures asked for";
    for (const bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (QSize size : {QSize(1200, 700), QSize(450, 800)}) {
            QWidget* home = stage(size);
            ThemeManager::instance().attach(window->window());
            auto* column = new QVBoxLayout(home);
            column->setContentsMargins(12, 12, 12, 12);
            column->setSpacing(0);
            // The three parents cover a full grid with seven children, a grid holding just the add
            // cell, and a nameless category, which the loop below leaves closed because it expands
            // the first two.
            const QList<Category> list{rowParent(1, QStringLiteral("餐饮"), 7), rowParent(2, QStringLiteral("交通"), 0),
                                       rowParent(3, QString(), 1)};
            for (int i = 0; i < list.size(); ++i)
                column->addWidget(category_item::buildCategoryItemForManage(
                    home, list[i], i < 2, {}, {}, {}, {i == 0, i == list.size() - 1, i == 1}));
            column->addSpacing(12);
            for (const Category& c : {list[0], list[0].subList->first()}) {
                column->addWidget(category_item::buildCategoryItemForSort(home, c));
                column->addWidget(category_item::buildCategoryItemForChooseSheet(home, c, [](const Category&) {}));
            }
            auto* model = new CategoryRowModel(home);
            model->setCategories(list, true);
            auto* view = new KitListView(home);
            view->setItemDelegate(new CategoryRowDelegate(CategoryRowDelegate::Kind::ChooseSheet, view));
            view->setModel(model);
            // The stretch factor of 1 hands the list whatever height the rows above leave over, so
            // it fills the bottom of the picture.
            column->addWidget(view, 1);
            // Pending layout is carried out before the shot, otherwise the picture could show rows
            // at their unplaced positions.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
            EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("category"),
                                           QStringLiteral("rows_%1_%2").arg(dark ? "dark" : "light").arg(size.width())));
        }
    }
    // The theme manager outlives the test, so the chosen look is dropped again for the tests that
    // follow.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
