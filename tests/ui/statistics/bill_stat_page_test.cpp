/*
 * Drives the statistics page in a window and reads its cells, tables and dialogs by object name. A
 * test either logs out and stores bills, which the page then reads without asking the server, or
 * stays logged in and scripts the server's answers. The page is opened on a period and settled;
 * after a change of filter or figures the tests settle it again, because loading and drawing
 * finish in later turns of the event loop. Dialogs and sheets are caught by callbacks in
 * process-wide places, so their texts can be compared. The closing test checks the share, colour
 * and balance helpers without a page.
 */
#include "stat_page_fixture.h"

#include "database/BookDao.h"
#include "support/KitWindow.h"
#include "ui/base/Navigator.h"
#include "ui/statistics/BillStatPage.h"
#include "ui/statistics/stat_filter/StatFilterState.h"
#include "ui/statistics/stat_filter/stat_filters.h"
#include "ui/statistics/widget/stat_widgets.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitListView.h"
#include "utils/platform_utils.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

namespace {

using namespace stat_fixture;

// Adds to the page fixture a record of the dialogs and short ways to open, search and click the
// page.
class BillStatPageTest : public StatPageTestBase {
protected:
    void SetUp() override {
        StatPageTestBase::SetUp();
        // Dialogs are noted as title|message in the order they are asked for. The hook holds this
        // fixture's address, so TearDown has to remove it.
        platform_utils::setDialogReactHook([this](QWidget*, const QString& title, const QString& message,
                                                  const platform_utils::DialogReactOptions&) {
            dialogs << title + QStringLiteral("|") + message;
        });
    }
    void TearDown() override {
        platform_utils::setDialogReactHook({});
        StatPageTestBase::TearDown();
    }

    // Opens the page on a month and returns it settled, with its first figures drawn. Zero for
    // both year and month opens it on all time.
    BillStatPage* open(KitWindow& w, int y, int m) {
        auto* page = new BillStatPage(y, m);
        w.navigator()->push(page);
        settle(page);
        return page;
    }
    static void settle(BillStatPage* page) { settleStatPage(page); }
    // Carries out deferred deletes before searching, so that a name cannot match an old widget
    // that has been replaced and waits for deletion. The result is null when nothing has the name.
    template <typename T = QWidget>
    static T* find(QWidget* root, const QString& name) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return root->findChild<T*>(name);
    }
    // Gives a cell as its title, a space and its value. A missing cell reads "(none)", so a
    // comparison fails with a readable text instead of a null pointer.
    static QString cell(BillStatPage* page, const char* name) {
        auto* c = find<StatTopItemsCellWidget>(page, QStringLiteral("statCell_") + QLatin1String(name));
        return c ? c->title() + QLatin1Char(' ') + c->value() : QStringLiteral("(none)");
    }
    // Reads the display text from the model, so rows scrolled out of view are included.
    static QStringList rows(KitListView* list) {
        QStringList out;
        for (int i = 0; i < list->model()->rowCount(); ++i) out << list->model()->index(i, 0).data().toString();
        return out;
    }
    // A null widget ends this helper but not the calling test.
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    static void logOut() { AccountManager::resetForTests(); }

    QStringList dialogs;
};

TEST_F(BillStatPageTest, AllTimeCountsTheDayAverageFromTheFirstBill) {
    logOut();
    // Today is 10 March 2026; the first bill on 8 February: 21 + 10 days.
    store({bill(1, 0, 1100, at(2026, 2, 8, 9), kFood, 5, QString()),
           bill(2, 0, 2000, at(2026, 3, 9, 9), kLunch, 5, QString())});
    KitWindow w;
    BillStatPage* page = open(w, 0, 0);
    EXPECT_TRUE(page->filters()->date.isAll());
    // The spendings come to 1100 + 2000 = 3100, and over 31 days that is 100 a day. Dividing by
    // the days between the two bills would give another figure.
    EXPECT_EQ(cell(page, "average"), QStringLiteral("日均支出 100.00"));
    EXPECT_TRUE(server->requests().empty());
    // One category row; no day or month table for all time.
    EXPECT_EQ(rows(find<KitListView>(page, "statCategoryList")).size(), 1);
    EXPECT_FALSE(find<KitListView>(page, "statTableList")->isVisibleTo(page));
}

TEST_F(BillStatPageTest, SummaryCellsExplainTheirTotalsAndFold) {
    logOut();
    KitWindow w(QSize(450, 800));
    BillStatPage* page = open(w, 2026, 3);
    // These figures are handed straight to the page, so the cells can be checked without bills
    // that add up to them.
    TimeRangeStatistics s;
    s.totalspend = 100.0;
    s.totaltransfee = 3;
    s.totaltransfer = 50;
    s.totalcoupon = 2;
    // A total of zero gets no cell of its own, which is why the names below end with the coupon.
    s.totalcredithuankuan = 0;
    page->onGetData(s);
    // Figures are drawn in the turn after their delivery.
    settle(page);
    auto* top = find<StatTopItemsWidget>(page, "statTopItems");
    ASSERT_NE(top, nullptr);
    QStringList names;
    // Drops the nine characters of "statCell_" and keeps the bare name.
    for (auto* c : top->cells()) names << c->objectName().mid(9);
    EXPECT_EQ(names, (QStringList{"spend", "income", "balance", "average", "transfer", "fee", "coupon"}));
    // The fee is part of the spending shown: 100 + 3 = 103. The balance starts from the same 103.
    EXPECT_EQ(cell(page, "spend"), QStringLiteral("支出 103.00"));
    EXPECT_EQ(cell(page, "balance"), QStringLiteral("结余 -103.00"));
    EXPECT_EQ(top->columns(), 2);

    click(find(page, "statCell_spend"));
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs[0], QStringLiteral("提示|总支出: 103.00\n纯支出: 100.00\n手续费: 3.00"));
    // Income without reimbursement income explains nothing; balance always.
    click(find(page, "statCell_income"));
    EXPECT_EQ(dialogs.size(), 1);
    click(find(page, "statCell_balance"));
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs[1], QStringLiteral("提示|总收入: 0.00\n总支出: 103.00\n结余: 0.00 - 103.00 = -103.00"));

    // Fold and unfold.
    auto* arrow = top->collapseArrow();
    ASSERT_TRUE(arrow->isVisible());
    click(arrow);
    int visible = 0;
    for (auto* c : top->cells()) visible += c->isVisible() ? 1 : 0;
    // Folding hides cells without removing them: four of the seven stay visible, and the second
    // click brings back the other three.
    EXPECT_EQ(visible, 4);
    click(arrow);
    visible = 0;
    for (auto* c : top->cells()) visible += c->isVisible() ? 1 : 0;
    EXPECT_EQ(visible, 7);

    // Only spending and income: four cells, no arrow.
    TimeRangeStatistics plain;
    plain.totalspend = 10.0;
    plain.totalincome = 20.0;
    page->onGetData(plain);
    settle(page);
    // New figures refill the same top widget, so the pointer taken earlier still serves, while its
    // cells are asked for afresh.
    EXPECT_EQ(top->cells().size(), 4);
    EXPECT_FALSE(top->collapseArrow()->isVisible());
}

TEST_F(BillStatPageTest, AYearShowsTheMonthTableAndMonthlyAverage) {
    logOut();
    store({bill(1, 0, 30, at(2025, 3, 2), kFood, 5, QString()), bill(2, 1, 80, at(2025, 5, 2), kSalary, 5, QString()),
           bill(3, 0, 50, at(2025, 5, 3), kFood, 5, QString())});
    KitWindow w;
    BillStatPage* page = open(w, 2025, 3);
    // The date is set before bump() is called, so the load that follows already sees the whole
    // year.
    page->filters()->date.setYearFilter(2025);
    page->filters()->bump();
    settle(page);
    // The divisor is the number of months with bills, not twelve: (30 + 50) / 2 = 40.
    EXPECT_EQ(cell(page, "average"), QStringLiteral("月均支出 40.00"));
    // A row holds the month, income, spending and balance, with the latest month first. Months
    // without bills have no row, and the closing row averages over the two listed: 80 / 2 for
    // income and 80 / 2 for spending.
    EXPECT_EQ(rows(find<KitListView>(page, "statTableList")),
              (QStringList{"5月 80.00 50.00 +30.00", "3月 0.00 30.00 -30.00", "平均 40.00 40.00 0.00"}));
    EXPECT_EQ(find<QLabel>(page, "statTableTitle")->text(), QStringLiteral("月报表"));
}

TEST_F(BillStatPageTest, DayAndCategoryRowsOpenTheirSheets) {
    logOut();
    Bill lunch = bill(1, 0, 25, at(2026, 3, 2), kLunch, 5, QString());
    store({lunch, bill(2, 0, 175, at(2026, 3, 5), kFood, 5, QString())});
    QStringList opened;
    // Recorders take the place of the sheets, so a click shows up as a line in opened and no sheet
    // covers the lists between the clicks.
    StatRoutes::instance().dayBills = [&opened](QWidget*, const QString& title, const DateFilter& day,
                                                const BookFilter&, const BookMemberFilter&) {
        opened << title + QLatin1Char(' ') + day.start->date().toString(Qt::ISODate);
    };
    // Answers at once with the first sub-category, as a tap in the sheet would. This is why one
    // click on the category row leaves two lines, first "sub 餐饮 0" and then "category 午餐".
    StatRoutes::instance().subCategories = [&opened](QWidget*, const CategoryStat& row, int index,
                                                     std::function<void(const CategoryStat&)> onRow) {
        opened << QStringLiteral("sub %1 %2").arg(*row.category->name).arg(index);
        onRow(row.sublist->at(0));
    };
    StatRoutes::instance().categoryBills = [&opened](QWidget*, const CategoryStat& row, const DateFilter&,
                                                     const BookFilter&, const BookMemberFilter&) {
        opened << QStringLiteral("category ") + *row.category->name;
    };
    KitWindow w;
    BillStatPage* page = open(w, 2026, 3);
    auto* days = find<KitListView>(page, "statTableList");
    EXPECT_EQ(rows(days), (QStringList{"03-05 0.00 175.00 -175.00", "03-02 0.00 25.00 -25.00"}));
    // The average runs over the ten days of March up to today, the 10th: (25 + 175) / 10 = 20.
    EXPECT_EQ(find<QLabel>(page, "statTableSubtitle")->text(), QStringLiteral("平均每日支出:20.00  收入:0.00"));
    auto* categories = find<KitListView>(page, "statCategoryList");
    // Lunch is counted under its parent category, so 25 + 175 make a single row of 200.
    ASSERT_EQ(rows(categories), QStringList{"餐饮 100.0% 200.00"});

    page->resize(page->size());
    find<QWidget>(page, "statList")->grab();  // lay the rows out
    // The second row is brought into view first, as a click outside the visible part would miss
    // it.
    days->scrollTo(days->model()->index(1, 0));
    // visualRect is given in the viewport's coordinates, so the click goes to the viewport and not
    // to the list. Row 1 is the older day, 2 March.
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(days->model()->index(1, 0)).center());
    QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                      categories->visualRect(categories->model()->index(0, 0)).center());
    EXPECT_EQ(opened, (QStringList{"账单列表 2026-03-02", "sub 餐饮 0", "category 午餐"}));
}

TEST_F(BillStatPageTest, TheStepperMovesAcrossYearsAndDropsQuickTaps) {
    logOut();
    KitWindow w;
    BillStatPage* page = open(w, 2026, 1);
    StatFilterState* f = page->filters();
    // From January 2026 one step back has to change the year as well as the month.
    click(find(page, "statPrevPeriod"));
    EXPECT_EQ(f->date.getValue(), QStringLiteral("2025,12"));
    EXPECT_EQ(f->refreshCount(), 1);
    // A tap 300 ms after the accepted one is dropped: neither the date nor the refresh count
    // moves.
    clock.advance(300);
    click(find(page, "statNextPeriod"));
    EXPECT_EQ(f->date.getValue(), QStringLiteral("2025,12"));
    EXPECT_EQ(f->refreshCount(), 1);
    clock.advance(300);  // 600 ms after the accepted tap
    // This tap comes just 300 ms after the dropped one and still counts, so the waiting time runs
    // from the last accepted tap and a dropped tap does not start it again.
    click(find(page, "statNextPeriod"));
    EXPECT_EQ(f->date.getValue(), QStringLiteral("2026,1"));
    EXPECT_EQ(f->refreshCount(), 2);
    // A year steps by one; all time has no arrows.
    EXPECT_EQ(DateFilterPickWidget::_onAdd(year(2026), -1)->getValue(), QStringLiteral("2025"));
    EXPECT_EQ(DateFilterPickWidget::_onAdd(month(2025, 12), 1)->getValue(), QStringLiteral("2026,1"));
    EXPECT_FALSE(DateFilterPickWidget::_onAdd(DateFilter(), 1).has_value());
}

TEST_F(BillStatPageTest, TheSidePanelAppliesAtOnceAndThePhonePageOnConfirm) {
    logOut();
    KitWindow w;
    BillStatPage* page = open(w, 2026, 3);
    EXPECT_FALSE(page->isCompact());
    EXPECT_FALSE(find(page, "statFilterButton")->isVisible());
    click(find(page, "statChipThisYear"));
    settle(page);
    EXPECT_EQ(page->filters()->date.getValue(), QStringLiteral("2026"));
    EXPECT_TRUE(find<StatChip>(page, "statChipThisYear")->isChosen());
    // Compares the title alone: with a year chosen the average is a monthly one, whatever its
    // value.
    EXPECT_EQ(cell(page, "average").left(4), QStringLiteral("月均支出"));

    // A narrow window: the filter button, and its page hands back its choice.
    w.resize(QSize(450, 800));
    (void)waitUntil([&] { return page->isCompact(); });
    EXPECT_TRUE(page->isCompact());
    auto* button = find<StatFilterActionButtonForMobile>(page, "statFilterButton");
    ASSERT_TRUE(button->isVisible());
    // The whole year chosen above does not light the button; the custom range at the end of the
    // test does.
    EXPECT_FALSE(StatFilterActionButtonForMobile::isActive(*page->filters()));
    click(button);
    auto* filterPage = qobject_cast<StatFilterPageForMobile*>(w.navigator()->currentPage());
    ASSERT_NE(filterPage, nullptr);
    // No quick chips on the page; the range only.
    EXPECT_EQ(find(filterPage, "statChipThisYear"), nullptr);
    // The flag tells the two ends apart: true sets the start, 1 February, and false the end, 20
    // February.
    filterPage->filterList()->timePanel()->checkCustomFilter(QDateTime(QDate(2026, 2, 1), QTime(0, 0)), true);
    filterPage->filterList()->timePanel()->checkCustomFilter(QDateTime(QDate(2026, 2, 20), QTime(0, 0)), false);
    click(find(filterPage, "statFilterConfirm"));
    settle(page);
    // Confirm both closes the filter page and hands the range to the statistics page beneath it.
    EXPECT_EQ(w.navigator()->currentPage(), page);
    EXPECT_TRUE(page->filters()->date.hasRange());
    EXPECT_TRUE(StatFilterActionButtonForMobile::isActive(*page->filters()));
}

TEST_F(BillStatPageTest, ARefreshAskedDuringALoadFollowsWithTheNewPeriod) {
    // The answers are held back so that the first load is still under way when the period changes.
    server->holdReplies(stat_answers::kFull);
    server->replyJson(stat_answers::kFull, stat_answers::full(40, 0));
    KitWindow w;
    auto* page = new BillStatPage(2026, 3);
    w.navigator()->push(page);
    (void)waitUntil([&] { return server->heldCount() > 0; });
    ASSERT_EQ(server->heldCount(), 1u);
    click(find(page, "statNextPeriod"));
    // The tap changes the period while March's request is unanswered. The new load waits its turn,
    // which is why the second request is looked for after the release.
    EXPECT_TRUE(page->isLoading());
    server->releaseHeld();
    // April's load follows March's answer.
    EXPECT_TRUE(waitUntil([&] { return server->requestsTo(stat_answers::kFull).size() >= 2; }));
    // April's request can be held as well, so its answer is released separately.
    server->releaseHeld();
    settle(page);
    const auto requests = server->requestsTo(stat_answers::kFull);
    ASSERT_EQ(requests.size(), 2u);
    // The filters travel as one JSON text, and the second request has to carry the new month.
    EXPECT_EQ(requests[1].field("flts"), R"({"month":"2026,4","books":"5","members":""})");
    // The March answer came for a period left behind; April's is shown.
    EXPECT_EQ(page->statistics().totalspend, 40.0);
    EXPECT_FALSE(page->isLoading());
}

TEST_F(BillStatPageTest, MemberTilesNarrowTheFiguresAndLightTheFilterButton) {
    // B belongs to both books, which lets the later part of the test check that a shared member is
    // listed once.
    ASSERT_TRUE(BookMemberDao().saveAll({BookMember("A", 5, QStringLiteral("Alice")),
                                         BookMember("B", 5, QStringLiteral("Bob"))},
                                        5));
    ASSERT_TRUE(BookMemberDao().saveAll({BookMember("B", 6, QStringLiteral("Bob")),
                                         BookMember("C", 6, QStringLiteral("Cat"))},
                                        6));
    server->replyJson(stat_answers::kFull, stat_answers::full(40, 0));
    KitWindow w;
    BillStatPage* page = open(w, 2026, 3);
    // The side panel: the current book's members; a tap applies at once.
    auto* side = find<BillStatFilterList>(page, "statFilterSidePanel");
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->memberPanel()->members().size(), 2);
    const int before = page->filters()->refreshCount();
    click(find(page, "statMember_B"));
    settle(page);
    // The count is compared with the one before the tap, so one tap has to cause exactly one
    // refresh.
    EXPECT_EQ(page->filters()->refreshCount(), before + 1);
    ASSERT_EQ(page->filters()->members.members.size(), 1u);
    EXPECT_TRUE(find<StatMemberTile>(page, "statMember_B")->isChosen());
    EXPECT_EQ(server->requestsTo(stat_answers::kFull).back().field("flts"),
              R"({"month":"2026,3","books":"5","members":"B"})");

    // Two books on the phone page: each member once, in the books' order.
    BookFilter two(book(5));
    two.addBook(book(6));
    // Passes the books alone. The member chosen before survives, as the checks after the filter
    // page opens show.
    page->onGetFilter(nullptr, &two, nullptr);
    settle(page);
    w.resize(QSize(450, 800));
    (void)waitUntil([&] { return page->isCompact(); });
    EXPECT_TRUE(StatFilterActionButtonForMobile::isActive(*page->filters()));
    click(find(page, "statFilterButton"));
    auto* filterPage = qobject_cast<StatFilterPageForMobile*>(w.navigator()->currentPage());
    ASSERT_NE(filterPage, nullptr);
    QStringList ids;
    for (const BookMember& m : filterPage->filterList()->memberPanel()->members()) ids << m.id;
    // Book 5 gives A and B; book 6 gives B again, which is skipped, and then C.
    EXPECT_EQ(ids, (QStringList{"A", "B", "C"}));
    // The tap adds C on the filter page while the statistics page keeps its single member B.
    // Confirm then hands over both.
    click(find(filterPage, "statMember_C"));
    EXPECT_EQ(page->filters()->members.members.size(), 1u) << "the page's choice waits for Confirm";
    click(find(filterPage, "statFilterConfirm"));
    settle(page);
    QStringList chosen;
    for (const BookMember& m : page->filters()->members.members) chosen << m.id;
    EXPECT_EQ(chosen, (QStringList{"B", "C"}));
}

TEST_F(BillStatPageTest, Screenshots) {
    logOut();
    store({bill(1, 0, 25, at(2026, 3, 2), kLunch, 5, QString()), bill(2, 0, 175, at(2026, 3, 5), kFood, 5, QString()),
           bill(3, 1, 5000, at(2026, 3, 6), kSalary, 5, QString()),
           withFee(bill(4, 2, 300, at(2026, 3, 7)), 2)});
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            KitWindow w(size);
            BillStatPage* page = open(w, 2026, 3);
            const QImage shot = w.window()->grab().toImage();
            EXPECT_EQ(shot.size(), size);
            // The page turns compact below a width of 768, so of these sizes 450 is compact while
            // 800 and 1200 are not.
            EXPECT_EQ(page->isCompact(), size.width() < 768);
            // The checks above run in any case; pictures are written when VELMORA_SHOTS names a
            // folder.
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                shot.save(QStringLiteral("%1/stat_%2_%3x%4.png").arg(dir, QLatin1String(look)).arg(size.width()).arg(
                    size.height()));
            }
        }
    }
    // The look is kept in the shared ThemeManager, so the choice is taken back for the tests that
    // follow.
    ThemeManager::instance().choose(std::nullopt);
}

TEST(StatWidgets, CategoryShareBalanceAndPalette) {
    const struct {
        double value, total;
        const char* percent;
        double bar;
    } cases[] = {
        {1, 100, " <2%", 0.01}, {25, 200, " 12.5%", 0.125}, {1, 300, " <2%", 0.01},
        {50, 100, " 50.0%", 0.5}, {2, 100, " 2.0%", 0.02},  {5, 0, " <2%", 0.01},
    };
    for (const auto& c : cases) {
        // Shares under two percent read " <2%", and their bar is drawn at 0.01 so that it stays
        // visible: 1 of 300 would otherwise be 0.0033. Exactly 2 of 100 is written out. A total of
        // zero gives the same smallest share instead of a division by zero.
        const auto share = stat_widgets::categoryShare(c.value, c.total);
        EXPECT_EQ(share.percent, QString::fromLatin1(c.percent)) << c.value << "/" << c.total;
        EXPECT_DOUBLE_EQ(share.bar, c.bar) << c.value << "/" << c.total;
    }
    EXPECT_EQ(stat_widgets::categoryColor(0, 11), QColor::fromRgba(0xFFFD663F));
    // The same index gives different colours for 6 and for 13, so the second argument has a part
    // in choosing the colour.
    EXPECT_EQ(stat_widgets::categoryColor(1, 6), QColor::fromRgba(0xFF00BFA5));
    EXPECT_EQ(stat_widgets::categoryColor(1, 13), QColor::fromRgba(0xFF00C853));
    // A gain gets an explicit plus sign, a loss keeps its minus and zero has no sign.
    EXPECT_EQ(StatTableModel::balanceText(-50), QStringLiteral("-50.00"));
    EXPECT_EQ(StatTableModel::balanceText(30), QStringLiteral("+30.00"));
    EXPECT_EQ(StatTableModel::balanceText(0), QStringLiteral("0.00"));
}

}  // namespace
