// The drill-down sheets of the statistics screen as a user reaches and
// reads them: the count in the title, the order button, the freshness
// stamps and the sub-category rows.
#include "stat_page_fixture.h"

#include "core/KV.h"
#include "support/KitWindow.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/bill/subpage/BillPreviewSheet.h"
#include "ui/common/BillListView.h"
#include "ui/statistics/BillStatPage.h"
#include "ui/statistics/category/CategoryStatPage.h"
#include "ui/statistics/chart/stat_chart_cards.h"
#include "ui/statistics/drilldown/StatBillListSheets.h"
#include "ui/statistics/drilldown/SubCateStatListSheet.h"
#include "ui/statistics/widget/stat_widgets.h"
#include "ui/widget/KitListView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/TapArea.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

using namespace stat_fixture;
using stat_answers::kByCate;
using stat_answers::kByParent;
using stat_answers::kByDay;
using stat_answers::kByMember;


// Helpers shared by the tests that open a sheet and read it. The sheets load asynchronously, so a
// test first gets its sheet from topSheet, then calls settle, and reads titles and rows after
// that. The helpers that return text answer "-" when the widget is missing, which shows up as a
// plain mismatch instead of a crash.
class DrillDownTest : public StatPageTestBase {
protected:
    // The sheet of that kind on the top route, once it is there.
    template <typename T>
    static T* topSheet(KitWindow& w) {
        // Looked up afresh on each poll, since the top route can change while events run. The
        // result of the wait is dropped on purpose: on a timeout this stays null, and the caller
        // has to check for it.
        T* found = nullptr;
        (void)waitUntil([&] {
            OverlayRoute* top = w.overlay()->topRoute();
            found = top ? top->findChild<T*>() : nullptr;
            return found != nullptr;
        });
        // Carries out pending deleteLater calls now, so that later child searches do not meet
        // widgets that have already been discarded.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return found;
    }
    // Until the sheet has shown what its load brought: the stored list, and
    // the server's when it asked (the loading mark stays until then).
    static void settle(const AbsListSheetBase* sheet) {
        // A fatal assertion returns from this helper alone, not from the test that called it.
        // Tests that go on to use the sheet therefore assert the pointer themselves as well.
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(waitUntil([sheet] { return !sheet->isLoading(); }));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QStringList ids(AbsBillListByFilterSheet* sheet) {
        QStringList out;
        const BillListModel* model = sheet->rows()->billModel();
        for (int i = 0; i < model->rowCount(); ++i) {
            // Rows without a bill, such as day headings, give null and are skipped, so the result
            // is the bill ids in display order.
            if (const Bill* b = model->billAt(i)) out << QString::number(b->id);
        }
        return out;
    }
    static QString title(QWidget* sheet) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* row = sheet->findChild<QWidget*>(QStringLiteral("statSheetTitle"));
        if (!row) return QStringLiteral("-");
        // The title row may hold several labels; the first one with text counts as the title.
        for (auto* label : row->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) return label->text();
        }
        return QStringLiteral("-");
    }
    // What a kit button shows.
    static QString buttonText(QAbstractButton* b) {
        auto* label = b ? b->findChild<QLabel*>() : nullptr;
        return label ? label->text() : QStringLiteral("-");
    }
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // The last row whose text starts so, or -1.
    static int rowStartingWith(KitListView* list, const QString& start) {
        int found = -1;
        for (int i = 0; i < list->model()->rowCount(); ++i)
            if (list->model()->index(i, 0).data().toString().startsWith(start)) found = i;
        return found;
    }
    static void tapRow(KitListView* list, int row) {
        // Rendering the window makes pending layout happen, without which the row's rectangle
        // below could be out of date.
        list->window()->grab();
        const QModelIndex index = list->model()->index(row, 0);
        // visualRect is in viewport coordinates, so a row scrolled out of view would put the click
        // outside the viewport and miss.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
};

TEST_F(DrillDownTest, TheCountAndOrderButtonComeWithTheFifthBillAndEqualAmountsPutTheNewestFirst) {
    const Category taxi = category(12, QStringLiteral("交通"), 0);
    // Bills 1, 3 and 5 share the amount 20, which leaves their place in the amount order to the
    // tie rule: newest first.
    QList<Bill> four{bill(1, 0, 20, at(2026, 3, 1), taxi), bill(2, 0, 50, at(2026, 3, 2), taxi),
                     bill(3, 0, 20, at(2026, 3, 3), taxi), bill(4, 0, 5, at(2026, 3, 4), taxi)};
    store(four);
    QList<Bill> five = four;
    five << bill(5, 0, 20, at(2026, 3, 5), taxi);
    // Replies have to be held before the sheet opens. Otherwise the server's fifth bill could
    // arrive before the sheet has been read with just the four stored ones.
    server->holdReplies(kByCate);
    server->replyJson(kByCate, stat_answers::bills(five));
    KitWindow w;
    CategoryStat row;
    row.category = taxi;
    StatRoutes::defaults().categoryBills(w.home(), row, month(2026, 3), BookFilter(book(5)),
                                         BookMemberFilter(std::nullopt));
    auto* sheet = topSheet<BillListByCategorySheet>(w);
    ASSERT_NE(sheet, nullptr);
    // The four stored bills: no count, no order button.
    (void)waitUntil([&] { return ids(sheet).size() == 4 && server->heldCount() > 0; });
    EXPECT_EQ(ids(sheet), (QStringList{"4", "3", "2", "1"}));
    EXPECT_EQ(title(sheet), QStringLiteral("账单列表"));
    EXPECT_EQ(sheet->sortButton(), nullptr);
    server->releaseHeld();
    settle(sheet);
    EXPECT_EQ(title(sheet), QStringLiteral("账单列表（5）"));
    ASSERT_NE(sheet->sortButton(), nullptr);
    EXPECT_EQ(buttonText(sheet->sortButton()), QStringLiteral("时间"));
    const auto asked = server->requestsTo(kByCate);
    // The sheet asks once per opening here; the same count is checked again after the second
    // opening.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("cateid"), "12");
    EXPECT_EQ(asked[0].field("flts"), R"({"month":"2026,3"})");
    // The time of the refresh is kept under a key made of the category id and the month. The test
    // clock stands still, so the stamp can be compared exactly.
    EXPECT_EQ(KV::getUserInt(QStringLiteral("cate_bill_list_12_2026,3")), clock.now());

    // By amount the order is 2 (50), then 5, 3 and 1 (20 each, newest first), then 4 (5). A second
    // click goes back to time order.
    click(sheet->sortButton());
    (void)waitUntil([&] { return sheet->moneyOrder() && ids(sheet) == QStringList{"2", "5", "3", "1", "4"}; });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sheet->moneyOrder());
    EXPECT_EQ(ids(sheet), (QStringList{"2", "5", "3", "1", "4"}));
    EXPECT_EQ(buttonText(sheet->sortButton()), QStringLiteral("金额"));
    click(sheet->sortButton());
    (void)waitUntil([&] { return ids(sheet) == QStringList{"5", "4", "3", "2", "1"}; });
    EXPECT_EQ(ids(sheet), (QStringList{"5", "4", "3", "2", "1"}));
    closeRoute(sheet);

    // Within 12 hours the same sheet shows the stored list alone.
    clock.advance(AbsBillListByFilterSheet::kRefreshIntervalMs);
    // The clock has moved by exactly the refresh interval, so this also pins the boundary: an age
    // equal to the interval still counts as fresh.
    StatRoutes::defaults().categoryBills(w.home(), row, month(2026, 3), BookFilter(book(5)),
                                         BookMemberFilter(std::nullopt));
    sheet = topSheet<BillListByCategorySheet>(w);
    settle(sheet);
    // Still the one request from the first opening, while the list already holds the five bills
    // that were stored from its reply.
    EXPECT_EQ(server->requestsTo(kByCate).size(), 1u);
    EXPECT_EQ(ids(sheet).size(), 5);
}

TEST_F(DrillDownTest, TheDaySheetKeepsTheChosenMembersAndSignedOutAsksNoServer) {
    store({bill(1, 0, 10, at(2026, 3, 5, 9), kFood, 5, "A"), bill(2, 0, 20, at(2026, 3, 5, 10), kFood, 5, "B"),
           bill(3, 0, 30, at(2026, 3, 5, 11), kFood, 5, "C")});
    // The reply differs from the stored bills on purpose. Bill 4 belongs to C, who is not among
    // the chosen members, so the sheet has to filter the server's answer too. Bills 1 and 2 are
    // absent from the reply and must disappear, which leaves bill 5.
    server->replyJson(kByDay, stat_answers::bills({bill(4, 0, 40, at(2026, 3, 5, 12), kFood, 5, "C"),
                                           bill(5, 0, 50, at(2026, 3, 5, 13), kFood, 5, "B")}));
    BookMemberFilter members(BookMember("A", 5, QStringLiteral("Alice")));
    members.addMember(BookMember("B", 5, QStringLiteral("Bob")));
    DateFilter day;
    day.setSingleDayFilter(at(2026, 3, 5));
    KitWindow w;
    StatRoutes::defaults().dayBills(w.home(), QStringLiteral("账单列表"), day, BookFilter(book(5)), members);
    auto* sheet = topSheet<BillListByDay>(w);
    ASSERT_NE(sheet, nullptr);
    settle(sheet);
    EXPECT_EQ(ids(sheet), QStringList{"5"});
    // The key joins the day's value and the book id 5, so that another day or book has its own
    // refresh time.
    EXPECT_EQ(sheet->refreshKey(), QStringLiteral("day_bill_list_") + day.getValue() + QStringLiteral("5"));
    closeRoute(sheet);

    // Signing out comes before storing bill 6, which carries no user id, so the sheet opened next
    // finds it as a signed-out user's bill.
    AccountManager::resetForTests();
    store({bill(6, 0, 10, at(2026, 3, 5, 9), kFood, 5, QString())});
    StatRoutes::defaults().dayBills(w.home(), QStringLiteral("账单列表"), day, BookFilter(book(5)),
                                    BookMemberFilter(std::nullopt));
    sheet = topSheet<BillListByDay>(w);
    settle(sheet);
    EXPECT_TRUE(ids(sheet).contains(QStringLiteral("6")));
    // This is the request made while signed in; the signed-out opening added none.
    EXPECT_EQ(server->requestsTo(kByDay).size(), 1u);
}

TEST_F(DrillDownTest, SubCategoryRowsPutTheParentsOwnAmountFirstOnlyWhenItHasOne) {
    CategoryStat parent;
    parent.category = kFood;
    parent.spend = 100;
    CategoryStat lunch;
    lunch.category = kLunch;
    lunch.spend = 30;
    CategoryStat dinner;
    dinner.category = category(14, QStringLiteral("晚餐"), 0, 10);
    dinner.spend = 20;
    // Dinner (20) stands before lunch (30) here, so the expected order below shows that buildRows
    // sorts by amount and does not keep the order of the sublist.
    parent.sublist = QList<CategoryStat>{dinner, lunch};

    auto names = [](const CategoryStat& p) {
        QStringList out;
        for (const auto& r : SubCateStatListSheet::buildRows(p))
            out << *r.stat.category->name + QLatin1Char(' ') + QString::number(r.value);
        return out;
    };
    EXPECT_EQ(names(parent), (QStringList{"午餐 30", "晚餐 20"}));
    // selfvalue is the part of the parent's amount booked on the parent itself. While it is zero
    // the parent gets no row; with 50 it gets one ahead of its children.
    parent.selfvalue = 50;
    EXPECT_EQ(names(parent), (QStringList{"餐饮 50", "午餐 30", "晚餐 20"}));

    KitWindow w;
    QStringList tapped;
    // The 2 is the parent's place in the list it was opened from, and the colour check below shows
    // it being used as an offset. Taps on rows are reported through the callback, so opening the
    // child's bills is left to the caller.
    StatRoutes::defaults().subCategories(w.home(), parent, 2, [&tapped](const CategoryStat& r) {
        tapped << *r.category->name;
    });
    auto* sheet = topSheet<SubCateStatListSheet>(w);
    ASSERT_NE(sheet, nullptr);
    (void)waitUntil([&] { return sheet->rows()->model()->rowCount() == 3; });
    EXPECT_EQ(sheet->config().title, QStringLiteral("餐饮-子类统计"));
    KitListView* rows = sheet->rows();
    ASSERT_EQ(rows->model()->rowCount(), 3);
    // The parent's row shows its own amount; colours go on from its place.
    EXPECT_EQ(rows->model()->index(0, 0).data().toString(), QStringLiteral("餐饮 50.0% 50.00"));
    EXPECT_EQ(rows->model()->index(0, 0).data(CategoryStatModel::ColorRole).value<QColor>(),
              stat_widgets::categoryColor(0, 2));
    // Row 0 is the parent's own amount, so lunch, the largest child, is row 1.
    tapRow(rows, 1);
    EXPECT_EQ(tapped, QStringList{"午餐"});
    // "统计" opens the parent's statistics over the sheet.
    click(sheet->findChild<QAbstractButton*>(QStringLiteral("statSheetStatButton")));
    auto* page = topSheet<CategoryStatPage>(w);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->category().id, 10);
}

TEST_F(DrillDownTest, Screenshots) {
    AccountManager::resetForTests();
    const Category taxi = category(12, QStringLiteral("交通"), 0);
    QList<Bill> bills;
    // Six bills are enough for the title to carry its count, which starts with the fifth.
    for (int i = 1; i <= 6; ++i) bills << bill(i, 0, 10.5 * i, at(2026, 3, i), taxi, 5, QString());
    store(bills);
    // The directory comes from the environment. When it is unset the pictures are still taken and
    // their size checked, but nothing is written to disk.
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            // A new window for each size and look, so that each picture shows a sheet laid out
            // from the start and not one that was resized.
            KitWindow w(size);
            CategoryStat row;
            row.category = taxi;
            StatRoutes::defaults().categoryBills(w.home(), row, month(2026, 3), BookFilter(book(5)),
                                                 BookMemberFilter(std::nullopt));
            auto* sheet = topSheet<BillListByCategorySheet>(w);
            ASSERT_NE(sheet, nullptr);
            settle(sheet);
            EXPECT_EQ(title(sheet), QStringLiteral("账单列表（6）"));
            const QImage shot = w.window()->grab().toImage();
            // The image size is in device pixels, so this equality holds at a scale factor of 1.
            EXPECT_EQ(shot.size(), size);
            if (!dir.isEmpty()) {
                QDir().mkpath(dir);
                shot.save(QStringLiteral("%1/catesheet_%2_%3x%4.png").arg(dir, QLatin1String(look)).arg(size.width()).arg(
                    size.height()));
            }
        }
    }
    // The theme manager is shared by the whole process, so the choice is withdrawn here and does
    // not reach later tests.
    ThemeManager::instance().choose(std::nullopt);
}

// Opens the drill-downs from the real statistics page instead of through StatRoutes, which also
// covers the wiring between a tapped row and its sheet.
class DrillDownFromScreenTest : public DrillDownTest {
protected:
    BillStatPage* openStat(KitWindow& w) {
        auto* page = new BillStatPage(2026, 3);
        w.navigator()->push(page);
        // The page loads its figures asynchronously; its lists can be tapped once this returns.
        settleStatPage(page);
        return page;
    }
};

TEST_F(DrillDownFromScreenTest, DayAndCategoryRowsOpenTheRealSheets) {
    AccountManager::resetForTests();
    store({bill(1, 0, 25, at(2026, 3, 2), kLunch, 5, QString()), bill(2, 0, 175, at(2026, 3, 5), kFood, 5, QString())});
    KitWindow w;
    BillStatPage* page = openStat(w);

    // A day row: the day's bills.
    auto* days = page->findChild<KitListView*>(QStringLiteral("statTableList"));
    ASSERT_NE(days, nullptr);
    // Day rows run newest first, so row 0 is 5 March with bill 2.
    tapRow(days, 0);
    auto* day = topSheet<BillListByDay>(w);
    ASSERT_NE(day, nullptr);
    settle(day);
    EXPECT_EQ(day->dateFilter().start->date(), QDate(2026, 3, 5));
    EXPECT_EQ(ids(day), QStringList{"2"});
    closeRoute(day);

    // A category row with children: the sub-category sheet, whose row opens
    // the child's bills.
    auto* categories = page->findChild<KitListView*>(QStringLiteral("statCategoryList"));
    tapRow(categories, 0);
    auto* subs = topSheet<SubCateStatListSheet>(w);
    ASSERT_NE(subs, nullptr);
    EXPECT_TRUE(waitUntil([&] { return subs->rows()->model()->rowCount() > 0; }));
    // Looked up by text, because the position depends on the amounts: the parent's own 175 takes a
    // row ahead of lunch.
    const int lunchRow = rowStartingWith(subs->rows(), QStringLiteral("午餐"));
    ASSERT_GE(lunchRow, 0);
    tapRow(subs->rows(), lunchRow);
    auto* cate = topSheet<BillListByCategorySheet>(w);
    ASSERT_NE(cate, nullptr);
    settle(cate);
    EXPECT_EQ(cate->category().id, 11);
    // A child's sheet lists the child's own bills and does not gather those of further
    // sub-categories.
    EXPECT_FALSE(cate->includeSub());
    EXPECT_EQ(ids(cate), QStringList{"1"});
    // Signed out, the page and the sheets opened from it have to work from the stored bills
    // without asking the server once.
    EXPECT_TRUE(server->requests().empty());
}

// The page the user sees: the top dialog or sheet's page when one is open,
// else the navigator's top page.
QWidget* topmostPage(KitWindow& w) {
    // A route that was just closed may still wait for its deletion; flushing first keeps it from
    // being reported as the top one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (OverlayRoute* top = w.overlay()->topRoute()) return top->frame();
    return w.navigator()->currentPage();
}

// A bill's detail sheet standing on a sheet (statistics, category, its
// sub-category sheet, a sub-category's bills), or on a page opened from a
// sheet (the sub-category sheet's 统计 page): its editors open on top of
// every layer, and closing them shows the layer beneath again.
TEST_F(DrillDownFromScreenTest, EditorsOpenOnTopOfEveryLayerOfTheRoad) {
    // Signed in (a refund needs it), the server knowing nothing: the screens
    // show the local bills.
    store({bill(1, 0, 25, at(2026, 3, 2), kLunch), bill(2, 0, 175, at(2026, 3, 5), kFood)});
    KitWindow w;
    BillStatPage* page = openStat(w);
    tapRow(page->findChild<KitListView*>(QStringLiteral("statCategoryList")), 0);
    auto* subs = topSheet<SubCateStatListSheet>(w);
    ASSERT_NE(subs, nullptr);
    EXPECT_TRUE(waitUntil([&] { return rowStartingWith(subs->rows(), QStringLiteral("午餐")) >= 0; }));
    const int lunchRow = rowStartingWith(subs->rows(), QStringLiteral("午餐"));
    ASSERT_GE(lunchRow, 0);

    // Opens the detail of the list's first bill (past its day's heading) and
    // presses one of its actions; the editor it opens is the page on top.
    auto press = [&](BillListView* list, const QString& action, const char* editor) {
        // billAt gives null for a heading, so this walks on to the first real bill. The assertion
        // after the loop covers a list that has none.
        int row = 0;
        while (row < list->billModel()->rowCount() && !list->billModel()->billAt(row)) ++row;
        ASSERT_LT(row, list->billModel()->rowCount());
        tapRow(list, row);
        auto* detail = topSheet<BillPreviewSheet>(w);
        ASSERT_NE(detail, nullptr);
        QWidget* button = nullptr;
        // The action buttons share one object name and are told apart by their accessible name.
        for (QWidget* b : detail->findChildren<QWidget*>(QStringLiteral("previewAction")))
            if (b->accessibleName() == action) button = b;
        ASSERT_NE(button, nullptr) << action.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        // Failures in this lambda do not end the test, so the code after each press looks at the
        // top page again before using it.
        EXPECT_TRUE(waitUntil([&] {
            QWidget* top = topmostPage(w);
            return top && top->objectName() == QLatin1String(editor);
        })) << editor;
    };
    struct Road {
        const char* action;
        const char* editor;
    };
    const Road roads[] = {{"修改", "submitBillPage"}, {"退款", "refundSubmitPage"}};

    // The detail on a sheet: the sub-category's bills.
    tapRow(subs->rows(), lunchRow);
    auto* bills = topSheet<BillListByCategorySheet>(w);
    ASSERT_NE(bills, nullptr);
    settle(bills);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.action);
        press(bills->rows(), QString::fromUtf8(road.action), road.editor);
        QWidget* top = topmostPage(w);
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->objectName(), QLatin1String(road.editor));
        EXPECT_TRUE(top->isVisible());
        // From here on top may point to a deleted page. It is compared as an address below and
        // must not be dereferenced.
        closeRoute(top);
        EXPECT_TRUE(waitUntil([&] { return topmostPage(w) != top; }));
        // The same sheet object has to be back on top, neither rebuilt nor still covered by the
        // bill's detail.
        EXPECT_EQ(topSheet<BillListByCategorySheet>(w), bills);
    }
    closeRoute(bills);

    // The detail on a page opened from a sheet: the category's statistics.
    EXPECT_TRUE(waitUntil([&] { return topSheet<SubCateStatListSheet>(w) == subs; }));
    // Fatal, because subs is used right after this and must still be the live sheet.
    ASSERT_EQ(topSheet<SubCateStatListSheet>(w), subs);
    click(subs->findChild<QWidget*>(QStringLiteral("statSheetStatButton")));
    EXPECT_TRUE(waitUntil([&] { return qobject_cast<CategoryStatPage*>(topmostPage(w)) != nullptr; }));
    // A guarded pointer, since the page could be destroyed while the waits below run events; it
    // would then turn null, which the first wait checks.
    QPointer<CategoryStatPage> stat = qobject_cast<CategoryStatPage*>(topmostPage(w));
    ASSERT_NE(stat, nullptr);
    ASSERT_TRUE(waitUntil([&] { return stat && stat->billList()->billModel()->rowCount() > 0; }));
    press(stat->billList(), QStringLiteral("修改"), "submitBillPage");
    QWidget* top = topmostPage(w);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->objectName(), QLatin1String("submitBillPage"));
    EXPECT_TRUE(top->isVisible());
    closeRoute(top);
    EXPECT_TRUE(waitUntil([&] { return topmostPage(w) == stat; }));
    EXPECT_EQ(topmostPage(w), stat);
}

TEST_F(DrillDownFromScreenTest, AMemberRowOpensThatMembersBills) {
    Json full = stat_answers::full(260, 0);
    // The two members' spendings, 200 and 60, add up to the 260 of the whole answer.
    full["data"]["memberdata"] = Json::array({Json{{"userid", "A"}, {"name", "Alice"}, {"spend", 200}},
                                              Json{{"userid", "B"}, {"name", "Bob"}, {"spend", 60}}});
    server->replyJson(stat_answers::kFull, full);
    // Both replies are set before the page opens, because the page asks for its figures as soon as
    // it is shown.
    server->replyJson(kByMember, stat_answers::bills({bill(3, 0, 60, at(2026, 3, 5), kFood, 5, "B")}));
    KitWindow w;
    BillStatPage* page = openStat(w);
    auto* memberCard = page->findChild<MemberPieChartWrapper*>();
    ASSERT_NE(memberCard, nullptr);
    ASSERT_EQ(memberCard->memberRows().size(), 2);
    // Rows follow the order of the answer, so index 1 is Bob.
    click(memberCard->memberRows()[1]);
    auto* member = topSheet<BillListByMemberSheet>(w);
    ASSERT_NE(member, nullptr);
    settle(member);
    // One bill is too few for a count, so the title is the bare name.
    EXPECT_EQ(title(member), QStringLiteral("Bob的账单"));
    EXPECT_EQ(ids(member), QStringList{"3"});
    const auto asked = server->requestsTo(kByMember);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].field("memberid"), "B");
    // The key holds the member, the month and the book id, so the same member in another book or
    // month is refreshed separately.
    EXPECT_EQ(member->refreshKey(), QStringLiteral("member_bill_list_B_2026,3_5"));
}

}  // namespace
