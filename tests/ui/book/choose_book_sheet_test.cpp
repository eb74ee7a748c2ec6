// The book chooser as its callers meet it: which books it lists and marks,
// the second line of a row, when it asks the server, what a tap hands back,
// and its road to the book list.
#include "book_fixture.h"
#include "core/Clock.h"
#include "ui/asset/run_deferred.h"
#include "ui/base/Navigator.h"
#include "ui/book/list/BookListPage.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/home/home_routes_built.h"

#include <QAbstractButton>

namespace {

using book_fixture::ServerBook;

const QString kChooserBookList = QStringLiteral("/book/list");

class ChooseBookSheetTest : public BookServerTest {
protected:
    // Uses the built routes, so that the chooser's manage action can reach the real book list
    // page.
    HomeRoutes builtRoutes() override { return builtHomeRoutes(); }

    void SetUp() override {
        BookServerTest::SetUp();
        makeWindow(QSize(800, 900));
    }
    // Earlier taps are forgotten first, so choices holds only what this opening handed back. The
    // callback writes into the fixture, which outlives the sheet. If no sheet appears the result
    // is null.
    ChooseBookSheet* open(int visible, qint64 chosen) {
        choices.clear();
        ChooseBookSheet::show(window->home(), visible, chosen, [this](const Book& b) { choices << b.bookId; });
        // Its rows come from the table, and from the server when it asks.
        EXPECT_TRUE(waitUntil([this] { return sheet() && !sheet()->isLoading(); })) << "the chooser did not load";
        runDeferred();
        return sheet();
    }
    ChooseBookSheet* sheet() const { return inOverlay<ChooseBookSheet>(); }
    // Children come in object order, which need not be the order on screen, so they are sorted by
    // their top edge. The positions are relative to the parent and comparable only because the
    // rows share one.
    QList<BookItemForChooseWidget*> rows() const {
        auto list = sheet()->findChildren<BookItemForChooseWidget*>();
        std::sort(list.begin(), list.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return list;
    }
    QList<qint64> choices;
};

TEST_F(ChooseBookSheetTest, ListsTheCallersBooksAndMarksTheChosenOne) {
    freshStamps();
    // Book 2 has the lower sort value and so comes before book 1. Book 3 is hidden, and book 4,
    // owned by B, must turn up in no case.
    store({{.id = 1, .sort = 2}, {.id = 2, .sort = 1}, {.id = 3, .visible = 0}, {.id = 4, .owner = QStringLiteral("B")}});
    struct Case {
        const char* name;
        int visible;
        qint64 chosen;
        QList<qint64> rows;
        std::optional<qint64> marked;
    };
    // Mode 1 leaves out the hidden book 3, mode -1 puts it last. In the third case the chosen id
    // -1 matches no listed book, so no row is marked.
    const std::vector<Case> cases = {
        {"bill entry: visible books, the current one marked", 1, 1, {2, 1}, 1},
        {"export: every book, none marked", -1, ChooseBookSheet::kNoChosenBook, {2, 1, 3}, std::nullopt},
        {"the default book is marked only when listed", 1, -1, {2, 1}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(open(c.visible, c.chosen), nullptr);
        QList<qint64> shown;
        std::optional<qint64> marked;
        for (auto* r : rows()) {
            shown << r->bookId();
            if (r->isChosen()) marked = r->bookId();
        }
        EXPECT_EQ(shown, c.rows);
        EXPECT_EQ(marked, c.marked);
        // Closed before the next round, which would otherwise find two choosers in the overlay.
        topRoute()->close();
    }
    EXPECT_TRUE(server->requestsTo(kChooserBookList).empty());
}

TEST_F(ChooseBookSheetTest, TheSecondLineTellsHiddenAndSharedBooks) {
    struct Case {
        const char* name;
        qint64 visible;
        qint64 members;
        QString subtitle;
    };
    // A count of 1 is not mentioned; from 2 on it is. When both parts apply, the hidden mark comes
    // first and the count follows without a separator.
    const std::vector<Case> cases = {
        {"visible, alone", 1, 1, ""},
        {"hidden, alone", 0, 1, "已隐藏"},
        {"visible, shared", 1, 3, "成员数: 3"},
        {"hidden, shared: side by side", 0, 2, "已隐藏成员数: 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Book b = book_fixture::toBook({.id = 5, .visible = c.visible, .membercount = c.members});
        EXPECT_EQ(BookItemForChooseWidget::subtitleFor(b), c.subtitle);
        // The label exists only if there is text for it; a visible book with one member gets no
        // empty second line.
        BookItemForChooseWidget row(b, false, {});
        auto* label = row.findChild<QLabel*>(QStringLiteral("bookChooseSubtitle"));
        EXPECT_EQ(label != nullptr, !c.subtitle.isEmpty());
    }
}

TEST_F(ChooseBookSheetTest, ATapHandsBackAnotherBookButNotTheChosenOne) {
    freshStamps();
    store({{.id = 1, .sort = 1}, {.id = 2, .sort = 2}});
    open(1, 1);
    const auto list = rows();
    ASSERT_EQ(list.size(), 2);
    // Book 1 has the lower sort value, so it is the first row and also the chosen one: tapping it
    // hands back nothing.
    clickCentre(list[0]);
    EXPECT_TRUE(choices.isEmpty());
    clickCentre(list[1]);
    EXPECT_EQ(choices, (QList<qint64>{2}));
    // The sheet stays until the caller closes it.
    EXPECT_NE(sheet(), nullptr);
}

TEST_F(ChooseBookSheetTest, AsksTheServerOnlyWhenTheStampsAreADayOld) {
    FakeClock clock(1'700'000'000'000);
    store({{.id = 1}});
    // The table holds book 1 only, so a second row can come from nowhere but this answer.
    server->replyJson(kChooserBookList, book_fixture::listAnswer({{.id = 1}, {.id = 2}}));
    struct Case {
        const char* name;
        int visible;
        qint64 stamp1AgeMs;
        qint64 stamp0AgeMs;
        bool asks;
    };
    const qint64 hour = 3'600'000;
    // Mode 1 looks at its own stamp alone: in the first case the other one is 30 hours old and
    // still nothing is asked. Mode -1 needs both, so a single stamp of 25 hours is enough to ask.
    const std::vector<Case> cases = {
        {"visible, 13 hours: fresh for the chooser", 1, 13 * hour, 30 * hour, false},
        {"visible, 25 hours", 1, 25 * hour, 0, true},
        {"all, one stamp old", -1, 1 * hour, 25 * hour, true},
        {"all, both fresh", -1, 23 * hour, 23 * hour, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        // Each stamp is recorded with the clock set back by its age, then the clock returns to the
        // present. For 25 hours that is 90'000'000 ms, so the stamp reads 1'699'910'000'000.
        clock.set(1'700'000'000'000 - c.stamp1AgeMs);
        functions::recordExpire(QStringLiteral("book_refresh_1"));
        clock.set(1'700'000'000'000 - c.stamp0AgeMs);
        functions::recordExpire(QStringLiteral("book_refresh_0"));
        clock.set(1'700'000'000'000);
        open(c.visible, 1);
        EXPECT_EQ(server->requestsTo(kChooserBookList).size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(server->requestsTo(kChooserBookList)[0].field("t"), QString::number(c.visible));
            EXPECT_EQ(rows().size(), 2);
        }
        topRoute()->close();
        // A round that asked can leave book 2 in the table, which would spoil the row count of a
        // later one, so the table goes back to book 1.
        BookDao().deleteAll();
        store({{.id = 1}});
    }
}

TEST_F(ChooseBookSheetTest, ManageOpensTheBookList) {
    freshStamps();
    store({{.id = 1}});
    open(1, 1);
    auto* manage = sheet()->findChild<QWidget*>(QStringLiteral("sheetAction"));
    ASSERT_NE(manage, nullptr);
    clickCentre(manage);
    waitUntil([this] { return qobject_cast<BookListPage*>(window->navigator()->currentPage()) != nullptr; });
    // Guarded because the page could go while the test waits. The wait then ends early and the
    // check after it reports the loss.
    QPointer<BookListPage> list = qobject_cast<BookListPage*>(window->navigator()->currentPage());
    ASSERT_NE(list, nullptr);
    // The list reads the books a moment after it shows.
    EXPECT_TRUE(waitUntil([&] { return !list || list->hasFirstList(); }));
    ASSERT_NE(list, nullptr);
    // The list opens in the mode the chooser was opened with, and the chooser has left the
    // overlay.
    EXPECT_EQ(list->visibleMode(), 1);
    EXPECT_EQ(window->overlay()->routeCount(), 0);
}

}  // namespace
