// The search screen as a user drives it: typing, the server entry and its
// pages, the load-more row, the summary card and the two filter panels.
#include "fake_search_remote.h"
#include "shots.h"
#include "support/LookMatrix.h"
#include "support/KitWindow.h"
#include "core/EventBus.h"
#include "ui/base/Navigator.h"
#include "ui/search/DateFilterPanel.h"
#include "ui/search/FilterPanelControls.h"
#include "ui/search/MoreFilterPanel.h"
#include "ui/search/SearchPage.h"
#include "ui/widget/buttons.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>

namespace {

// Drives the search page through its field, buttons and panels and checks the results it shows.
// Local searches read the test database, while server searches go to a FakeSearchRemote that
// answers from its script. Tests that need a user or stored bills set them up before open(), but
// fill the script after it, because open() creates the remote. After a server search, settle()
// waits for the answers before anything is checked. Panel edits reach the page's filters only when
// a date chip is chosen or the panel is confirmed.
class SearchPageTest : public LedgerTest {
protected:
    // The remote is shared with the page, so a test can still read its calls and refill its script
    // while the page is using it. Before this call both remote and page are null.
    void open(QSize size = QSize(1200, 700)) {
        window = std::make_unique<KitWindow>(size);
        remote = std::make_shared<FakeSearchRemote>();
        page = new SearchPage(remote);
        window->navigator()->push(page);
        QCoreApplication::processEvents();
    }
    void type(const QString& text) {
        // One keystroke per character, as an input method delivers them.
        page->searchField()->setFocus();
        // insert() writes at the cursor, so a second type() continues the text already there
        // instead of replacing it.
        for (const QChar c : text) page->searchField()->insert(QString(c));
    }
    // Every server search answered and the screen laid out.
    void settle() {
        // With no search asked, 0 answers equal 0 calls and the wait ends at once. A failed ASSERT
        // leaves only this helper, and the test body goes on.
        ASSERT_TRUE(waitUntil([&] { return remote->allAnswered(); }));
        EXPECT_TRUE(waitForLayout());
    }
    // Gives an empty text when there is no summary card, so a missing card fails the comparison
    // instead of crashing.
    QString summaryText() const {
        auto* label = page->findChild<QLabel*>(QStringLiteral("summaryText"));
        return label ? label->text() : QString();
    }
    // Asks whether the widget exists, not whether it is visible.
    bool countShown() const { return page->findChild<QWidget*>(QStringLiteral("summaryCount")) != nullptr; }

    std::unique_ptr<KitWindow> window;
    std::shared_ptr<FakeSearchRemote> remote;
    SearchPage* page = nullptr;
};

TEST_F(SearchPageTest, EveryKeystrokeSearchesLocallyAndTheSummaryAddsUpTheResults) {
    login();
    store({bill(1, secAt(2026, 3, 1), 12.5, Bill::TYPE_SPEND, QStringLiteral("午饭 食堂")),
           bill(2, secAt(2026, 3, 2), 3000, Bill::TYPE_INCOME, QStringLiteral("午饭补贴")),
           bill(3, secAt(2026, 3, 3), 40, Bill::TYPE_BAOXIAO, QStringLiteral("午饭报销")),
           bill(4, secAt(2026, 3, 4), 100, Bill::TYPE_TRANSFER, QStringLiteral("午饭转账")),
           bill(5, secAt(2026, 3, 5), 7, Bill::TYPE_SPEND, QStringLiteral("晚饭"))});
    open();
    type(QStringLiteral("午"));
    // Read without waiting: the local search is finished when insert() returns. Bills 1 to 4
    // contain the character and bill 5 does not.
    EXPECT_EQ(page->results().bills.size(), 4);
    // The field now holds "午饭 食", which only the remark of bill 1 contains.
    type(QStringLiteral("饭 食"));
    EXPECT_EQ(page->results().bills.size(), 1);
    page->searchField()->clear();
    EXPECT_TRUE(page->results().bills.isEmpty());
    // With no results the summary card is gone, not just empty.
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("searchSummary")), nullptr);

    type(QStringLiteral("午饭"));
    EXPECT_EQ(page->results().bills.size(), 4);
    // Newest first.
    EXPECT_EQ(page->results().bills.first().id, 4);
    // One bill of each kind is in the results, so each total is that bill's amount with two
    // decimals. The trailing space is part of the text.
    EXPECT_EQ(summaryText(), QStringLiteral("支出:12.50 收入:3000.00 报销:40.00 转账&还款:100.00 "));
    // Has-more starts true: the count and help show before any server page.
    EXPECT_TRUE(countShown());
    EXPECT_FALSE(page->serverMode());
    // Typing alone never reached the server.
    EXPECT_TRUE(remote->calls.empty());
    saveShot(window->window(), QStringLiteral("search_local"));
    auto* back = page->findChild<QWidget*>(QStringLiteral("appBarBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
}

TEST_F(SearchPageTest, OpeningPutsTheKeyboardInTheField) {
    login();
    store({bill(1, secAt(2026, 3, 1), 12.5, Bill::TYPE_SPEND, QStringLiteral("taxi home"))});
    open();
    // A widget has the keyboard focus only in an active window, and activation may take some time,
    // hence the wait on the next line.
    window->window()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return page->searchField()->hasFocus(); }));
    // The keys go to whichever widget has the focus. Sending them to the field, or using type(),
    // would pass even if the page had not focused it.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("taxi"));
    EXPECT_EQ(page->searchField()->text(), QStringLiteral("taxi"));
    EXPECT_EQ(page->results().bills.size(), 1);
}

TEST_F(SearchPageTest, ServerEntryPagesWithItsCursorAndLoadMore) {
    login();
    open();
    EXPECT_TRUE(page->serverEntry()->isHidden());
    type(QStringLiteral("咖啡"));
    EXPECT_FALSE(page->serverEntry()->isHidden());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("serverSearchKeyword"))->text(), QStringLiteral("咖啡"));

    // The last number of each page is its has-more mark: the first page promises another, the
    // second ends the list.
    remote->script = {{ok(std::vector<Bill>{bill(10, secAt(2026, 3, 10), 30), bill(11, secAt(2026, 3, 9), 20)}, 1)},
                      {ok(std::vector<Bill>{bill(12, secAt(2026, 3, 11), 5), bill(13, secAt(2026, 2, 1), 6)}, 0)}};
    QTest::mouseClick(page->serverEntry(), Qt::LeftButton);
    settle();
    ASSERT_EQ(remote->calls.size(), 1u);
    EXPECT_EQ(remote->calls[0].mt, clock->now());  // milliseconds on the first page
    EXPECT_EQ(remote->calls[0].keyword, QStringLiteral("咖啡"));
    EXPECT_TRUE(page->serverMode());
    EXPECT_EQ(page->results().bills.size(), 2);
    ASSERT_NE(page->loadMoreButton(), nullptr);
    EXPECT_EQ(page->loadMoreButton()->labelBox()->findChild<QLabel*>()->text(), QStringLiteral("加载更多"));

    // Of the two bills shown, bill 11 of 9 March is the older, so its time becomes the cursor of
    // the next page.
    QTest::mouseClick(page->loadMoreButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(remote->calls.size(), 2u);
    EXPECT_EQ(remote->calls[1].mt, secAt(2026, 3, 9));  // the oldest shown bill, in seconds
    // Appended and regrouped newest first; no further page.
    QList<qint64> order;
    for (const auto& b : page->results().bills) order << b.id;
    // Bill 12 of 11 March came with the second page but goes to the top, and bill 13 of 1 February
    // goes to the end.
    EXPECT_EQ(order, (QList<qint64>{12, 10, 11, 13}));
    for (const bool dark : {false, true}) {
        const look_matrix::Scope look({QSize(1200, 700), dark, QStringLiteral("zh_CN")});
        saveShot(window->window(), dark ? QStringLiteral("search_server_pages_dark") : QStringLiteral("search_server_pages"));
    }
    EXPECT_FALSE(page->hasMore());
    // The mark 0 of the second page takes away the load-more button and the count together.
    EXPECT_EQ(page->loadMoreButton(), nullptr);
    EXPECT_FALSE(countShown());

    // A new first page replaces the results.
    remote->script = {{ok(std::vector<Bill>{bill(20, secAt(2026, 1, 1), 1)}, 1)}};
    // Passing true starts over at the first page: the four bills give way to one and the pages are
    // counted from one again.
    page->loadFromServer(true);
    settle();
    EXPECT_EQ(page->results().bills.size(), 1);
    EXPECT_EQ(page->pageCount(), 1);
}

TEST_F(SearchPageTest, ABlankKeywordAsksNothingYetSwitchesToServerMode) {
    login();
    open();
    type(QStringLiteral("   "));
    // Blanks are enough to show the entry, as the field is not empty. Only the search itself turns
    // them down.
    EXPECT_FALSE(page->serverEntry()->isHidden());
    page->loadFromServer(true);
    settle();
    EXPECT_TRUE(remote->calls.empty());
    EXPECT_TRUE(page->serverMode());
    EXPECT_NE(page->loadMoreButton(), nullptr);
    // No answer will come for a search that was not sent, so a loading state left on here would
    // never end.
    EXPECT_FALSE(page->loadMoreButton()->isLoading());
}

TEST_F(SearchPageTest, LoggedOutUsersSeeNoServerEntry) {
    open();
    // The same step shows the entry once a user is logged in. Here login() was not called.
    type(QStringLiteral("x"));
    EXPECT_TRUE(page->serverEntry()->isHidden());
}

TEST_F(SearchPageTest, PanelsOpenOneAtATimeAndTheDimmedAreaClosesThemWithoutChangingFilters) {
    login();
    open();
    const DateFilter before = page->dateFilter();
    EXPECT_EQ(page->dateButton()->text(), QStringLiteral("今年"));
    QTest::mouseClick(page->dateButton(), Qt::LeftButton);
    EXPECT_TRUE(page->isDatePanelOpen());
    EXPECT_TRUE(page->dateButton()->isOpen());
    // One click opens this panel and closes the other. The open flags change at once, while
    // visibility follows only after the slide.
    QTest::mouseClick(page->moreButton(), Qt::LeftButton);
    EXPECT_TRUE(page->isMorePanelOpen());
    EXPECT_FALSE(page->isDatePanelOpen());
    // The panels slide: the one opened shows, the other is gone once they are done.
    (void)waitUntil([&] { return page->morePanel()->isVisible() && !page->datePanel()->isVisible(); });
    // The result of the wait is dropped on purpose of these two checks, which tell after a timeout
    // which panel is in the wrong state.
    EXPECT_TRUE(page->morePanel()->isVisible());
    EXPECT_FALSE(page->datePanel()->isVisible());
    saveShot(window->window(), QStringLiteral("search_more_panel"));

    // Edits left unconfirmed, then the dimmed area.
    page->morePanel()->setMinText(QStringLiteral("10"));
    page->morePanel()->chooseType(1);
    QTest::mouseClick(page->outsideArea(), Qt::LeftButton, {}, QPoint(600, 500));
    EXPECT_FALSE(page->isMorePanelOpen());
    EXPECT_FALSE(page->moneyFilter().has_value());
    EXPECT_FALSE(page->typesFilter().has_value());
    EXPECT_FALSE(page->moreButton()->isHighlighted());
    (void)waitUntil([&] { return !page->morePanel()->isVisible(); });
    EXPECT_FALSE(page->morePanel()->isVisible());
    // Reopened, the panel shows what is in force again.
    page->toggleMorePanel();
    EXPECT_EQ(page->morePanel()->minField()->text(), QString());
    EXPECT_TRUE(page->morePanel()->typesFilter().isAll());

    page->toggleDatePanel();
    // A start without confirmation changes only the panel's working filter, and closing the panel
    // discards it.
    page->datePanel()->pickStart(QDateTime(QDate(2026, 1, 1), QTime()));
    page->closePanels();
    EXPECT_EQ(page->dateFilter().getValue(), before.getValue());
    page->toggleDatePanel();
    EXPECT_TRUE(page->datePanel()->workingFilter()->isThisYear());
    // The panel slides in for the picture.
    (void)waitUntil([&] { return page->datePanel()->pos() == QPoint(0, 0); });
    saveShot(window->window(), QStringLiteral("search_date_panel"));
}

TEST_F(SearchPageTest, PanelResultsNarrowTheSearchAndHighlightTheMoreButton) {
    login();
    store({bill(1, secAt(2026, 3, 1), 12, Bill::TYPE_SPEND, QStringLiteral("书")),
           bill(2, secAt(2026, 3, 2), 300, Bill::TYPE_INCOME, QStringLiteral("书")),
           bill(3, secAt(2025, 3, 2), 30, Bill::TYPE_SPEND, QStringLiteral("书"))});
    open();
    type(QStringLiteral("书"));
    // The page starts with this year's filter, which leaves out bill 3 of 2025.
    EXPECT_EQ(page->results().bills.size(), 2);

    page->toggleDatePanel();
    // A chip applies its filter and closes the panel in one step, with no confirm.
    page->datePanel()->chooseChip(5);  // all
    EXPECT_FALSE(page->isDatePanelOpen());
    EXPECT_EQ(page->dateButton()->text(), QStringLiteral("全部"));
    EXPECT_EQ(page->results().bills.size(), 3);

    page->toggleMorePanel();
    page->morePanel()->setMinText(QStringLiteral("20"));  // only a minimum: no range
    page->morePanel()->confirm();
    EXPECT_EQ(page->results().bills.size(), 3);
    EXPECT_FALSE(page->moreButton()->isHighlighted());

    page->toggleMorePanel();
    // Type 0 keeps the spend bills 1 and 3. Bill 1 of 12 is among them, so the lone minimum of 20
    // still has no effect.
    page->morePanel()->chooseType(0);
    page->morePanel()->confirm();
    EXPECT_EQ(page->results().bills.size(), 2);
    EXPECT_TRUE(page->moreButton()->isHighlighted());
    // Later edits in the panel leave the confirmed filters alone.
    page->toggleMorePanel();
    page->morePanel()->chooseType(1);
    EXPECT_TRUE(page->typesFilter()->contains(0));

    page->morePanel()->chooseType(-1);
    // The minimum of 20 confirmed earlier is still in the panel, so a maximum now completes the
    // range: 12 and 300 fall out and 30 stays.
    page->morePanel()->setMaxText(QStringLiteral("100"));
    page->morePanel()->confirm();
    EXPECT_EQ(page->results().bills.size(), 1);  // 30 between 20 and 100
    EXPECT_TRUE(page->moreButton()->isHighlighted());
}

TEST_F(SearchPageTest, EditAndDeleteEventsSearchAgain) {
    login();
    store({bill(1, secAt(2026, 3, 1), 12, Bill::TYPE_SPEND, QStringLiteral("茶"))});
    open();
    type(QStringLiteral("茶"));
    EXPECT_EQ(page->results().bills.size(), 1);
    // Writing to the database does not tell the page anything. The event below makes it repeat the
    // search for the same keyword, and the results are there when sendEvent() returns.
    store({bill(2, secAt(2026, 3, 2), 12, Bill::TYPE_SPEND, QStringLiteral("茶"))});
    EventBus::eventBus().sendEvent(QStringLiteral("bill.edit"));
    EXPECT_EQ(page->results().bills.size(), 2);
}

}  // namespace
