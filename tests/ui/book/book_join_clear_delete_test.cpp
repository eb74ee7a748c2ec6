// Joining a book by code, clearing a range of a book's bills and deleting a
// book, each against a server that may refuse.
#include "book_detail_fixture.h"
#include "bean/Category.h"
#include "database/BookDao.h"
#include "database/CategoryDao.h"
#include "database/KVDao.h"
#include "database/AssetDao.h"
#include "ui/asset/asset_fixtures.h"
#include "ui/asset/preview/AssetListPage.h"
#include "generated/l10n.h"
#include "ui/book/clear/ClearBookPage.h"
#include "ui/book/delete/DeleteBookPage.h"
#include "ui/book/detail/BookDetailPage.h"
#include "ui/book/invite/BookInviteCodeSheet.h"
#include "ui/book/join/JoinBookPage.h"
#include "ui/book/list/BookListPresenterImpl.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/buttons.h"
#include "support/ScreenCheck.h"

#include <QTimeZone>

namespace {

using book_fixture::ServerBook;

class BookJoinClearDeleteTest : public BookDetailTestBase {
protected:
    // Reads the arguments as Shanghai wall-clock time whatever zone the machine uses: at(2024, 3,
    // 5, 0, 0, 0) is 1709568000, which is 16:00 UTC on the day before.
    static qint64 at(int y, int m, int d, int h, int min, int s) {
        return QDateTime(QDate(y, m, d), QTime(h, min, s), QTimeZone("Asia/Shanghai")).toSecsSinceEpoch();
    }
};

// The preview endpoint gives two answers in turn, first one without a book and then the book, so
// the test can press the preview button twice with the same code and see both outcomes.
TEST_F(BookJoinClearDeleteTest, JoiningTrimsTheCodePreviewsThenJoinsWithThePreviewedCode) {
    const Json shared = book_fixture::toServer({.id = 31, .name = QStringLiteral("家庭"), .owner = QStringLiteral("B")});
    server->replySequence(QStringLiteral("/book/infobycode"),
                          {{.body = R"({"ec":200,"data":{}})"},
                           {.body = QByteArray::fromStdString(Json{{"ec", 200}, {"data", {{"v", shared}}}}.dump())}});
    server->replyJson(QStringLiteral("/book/addbycode"), Json{{"ec", 200}, {"data", {{"v", shared}}}});
    gotoPage(window->home(), new JoinBookPage());
    auto* page = current<JoinBookPage>();
    ASSERT_NE(page, nullptr);

    // Seven digits between blanks are turned down with a toast before a request goes out; the
    // eight digits typed further down are sent.
    QTest::keyClicks(page->codeField(), QStringLiteral("  1234567  "));
    click(page, "joinPreviewButton");
    EXPECT_EQ(toasts.texts(), QStringList({QStringLiteral("请输入邀请码")}));
    EXPECT_TRUE(server->requests().empty());

    // keyClicks types into the text already there, so the refused code has to go first.
    page->codeField()->clear();
    QTest::keyClicks(page->codeField(), QStringLiteral("  12345678  "));
    // An answer without a book keeps the code field.
    click(page, "joinPreviewButton");
    // The server counts the request before the page has read the answer, so the wait also needs
    // the preview to be over. Otherwise the check for no book could pass too early.
    ASSERT_TRUE(waitUntil([&] { return server->requests().size() == 1 && !page->isPreviewing(); }));
    EXPECT_FALSE(page->previewed().has_value());
    click(page, "joinPreviewButton");
    ASSERT_TRUE(waitUntil([&] { return page->previewed().has_value(); }));
    // Both previews, the empty one and the successful one, sent the code without its blanks.
    for (const auto& r : server->requestsTo(QStringLiteral("/book/infobycode"))) EXPECT_EQ(r.field("v"), "12345678");
    EXPECT_EQ(page->previewed()->bookId, 31);

    // The field's later text does not matter: the previewed code joins.
    page->codeField()->setText(QStringLiteral("99999999"));
    // Drops what was recorded so far, so that the event awaited below comes from the join.
    events.clear();
    click(page, "joinBookButton");
    ASSERT_TRUE(waitUntil([&] { return events.contains("book_refresh_local"); }));
    // The page may close a moment after the event. The result of this wait is not checked here;
    // the last line of the test does that.
    waitUntil([&] { return current<JoinBookPage>() == nullptr; });
    EXPECT_EQ(server->requestsTo(QStringLiteral("/book/addbycode"))[0].field("v"), "12345678");
    // The joined book is in the local database too, so a list can show it without another request.
    EXPECT_TRUE(BookDao().exist(Json(31)));
    EXPECT_EQ(current<JoinBookPage>(), nullptr);
}

// Joined on the server, but the answer names no book: the screen closes and
// says the book appears after the next refresh, which asks the server.
TEST_F(BookJoinClearDeleteTest, AJoinAcceptedWithoutTheBookSaysSoAndTheListsAskTheServer) {
    // The preview answers with the book, so the page gets as far as joining; the answer to the
    // join itself then has an empty data object.
    const Json shared = book_fixture::toServer({.id = 31, .name = QStringLiteral("家庭"), .owner = QStringLiteral("B")});
    server->replyJson(QStringLiteral("/book/infobycode"), Json{{"ec", 200}, {"data", {{"v", shared}}}});
    server->replyJson(QStringLiteral("/book/addbycode"), Json{{"ec", 200}, {"data", Json::object()}});
    // Both lists are stamped as fresh beforehand, so if they count as stale at the end, the join
    // is what made them so.
    ASSERT_TRUE(functions::recordExpire(BookListPresenterImpl::refreshKey(1)));
    ASSERT_TRUE(functions::recordExpire(BookListPresenterImpl::refreshKey(0)));
    gotoPage(window->home(), new JoinBookPage());
    // The page is destroyed when it closes. The QPointer turns null at that moment, which is what
    // the wait after the join looks for; a plain pointer would dangle.
    QPointer<JoinBookPage> page(current<JoinBookPage>());
    ASSERT_NE(page, nullptr);
    QTest::keyClicks(page->codeField(), QStringLiteral("12345678"));
    click(page, "joinPreviewButton");
    ASSERT_TRUE(::waitUntil([&] { return page->previewed().has_value(); }));
    click(page, "joinBookButton");
    ASSERT_TRUE(::waitUntil([&] { return !page; }));
    EXPECT_EQ(server->requestsTo(QStringLiteral("/book/addbycode")).size(), 1u);
    EXPECT_EQ(toasts.texts(), QStringList{S::of().common_saved_refresh_later()});
    EXPECT_TRUE(BookListPresenterImpl::isStale(-1, BookListPresenterImpl::kRefreshIntervalMs));
}

// Six bills surround one day, one user and one book. The test follows the clear from the picked
// dates through the request to the local rows, the log entry and the closing of the page.
TEST_F(BookJoinClearDeleteTest, ClearingOneDayClearsOnlyTheUsersBillsOfThatBookAndDayAndLogsIt) {
    // The page turns the picked dates into seconds and the log writes them as local time, so the
    // zone must match the one at() uses.
    ScopedTimeZone zone("Asia/Shanghai");
    ownerOnly(QStringLiteral("/data/clearbook"), {{"4", "A"}});
    store({{.id = 4, .name = QStringLiteral("旅行"), .owner = QStringLiteral("A")}});
    // Bills 1 and 2 sit on the first and last second of 5 March and must go. Bill 3 is one second
    // too early, bill 4 one second too late, bill 5 belongs to another user and bill 6 to another
    // book.
    ASSERT_TRUE(BillDao().saveAll({
        bill(1, "A", 4, at(2024, 3, 5, 0, 0, 0)), bill(2, "A", 4, at(2024, 3, 5, 23, 59, 59), 2),
        bill(3, "A", 4, at(2024, 3, 4, 23, 59, 59)), bill(4, "A", 4, at(2024, 3, 6, 0, 0, 0)),
        bill(5, "B", 4, at(2024, 3, 5, 12, 0, 0)), bill(6, "A", -1, at(2024, 3, 5, 12, 0, 0)),
    }));
    gotoPage(window->home(), new ClearBookPage(BookDao().findById(Json(4))));
    auto* page = current<ClearBookPage>();
    ASSERT_NE(page, nullptr);

    // The checks come before the code.
    click(page, "clearBookButton");
    EXPECT_EQ(toasts.texts(), QStringList({QStringLiteral("请选择日期范围")}));
    EXPECT_TRUE(page->_pickEnd(QDate(2024, 3, 5)));
    // With the end already on 5 March, a start on 6 March is refused and the start stays empty.
    // The same day for both is accepted, which makes a range of one day.
    EXPECT_FALSE(page->_pickStart(QDate(2024, 3, 6)));
    EXPECT_EQ(toasts.texts().last(), QStringLiteral("开始日期不能晚于截止日期"));
    EXPECT_FALSE(page->startDate().has_value());
    EXPECT_TRUE(page->_pickStart(QDate(2024, 3, 5)));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("clearStartText"))->text(), "2024-03-05");

    // Forgets earlier events, so the refresh awaited below can only follow from the confirmed
    // clear.
    events.clear();
    click(page, "clearBookButton");
    passConfirmCode();
    ASSERT_TRUE(waitUntil([&] { return events.contains("bill.main_refresh_local"); }));
    const auto sent = server->requestsTo(QStringLiteral("/data/clearbook"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("bookid"), "4");
    // The range covers the whole day with both ends included: 1709568000 to 1709654399, which is
    // 86399 seconds apart.
    EXPECT_EQ(sent[0].field("start"), QString::number(at(2024, 3, 5, 0, 0, 0)));
    EXPECT_EQ(sent[0].field("end"), QString::number(at(2024, 3, 5, 23, 59, 59)));
    EXPECT_EQ(billIds(), QList<qint64>({3, 4, 5, 6}));
    // A failed read becomes an empty list, so it shows up as a wrong size in the next line instead
    // of a crash.
    const auto logs = UserLogDao().listAll(std::nullopt, {}).value_or(QList<UserLog>());
    ASSERT_EQ(logs.size(), 1);
    EXPECT_EQ(logs[0].message, QStringLiteral("CLEAR-BOOK\r\nbook=旅行;id=4;start=2024-03-05 00:00:00;end=2024-03-05 23:59:59"));
    // The bill refresh event can arrive while the page is still open, so its closing is awaited
    // separately.
    waitUntil([&] { return current<ClearBookPage>() == nullptr; });
    EXPECT_EQ(current<ClearBookPage>(), nullptr);
}

// One page goes through three stages: no book chosen, a book of another user that the server
// refuses, and the default book that it accepts. The last stage shows that a refusal leaves the
// page usable.
TEST_F(BookJoinClearDeleteTest, ARefusedClearChangesNothingAndTheButtonWorksAgainAndTheDefaultBookSendsMinusOne) {
    ScopedTimeZone zone("Asia/Shanghai");
    ownerOnly(QStringLiteral("/data/clearbook"), {{"8", "B"}, {"-1", "A"}});
    const ServerBook foreign{.id = 8, .name = QStringLiteral("别人的"), .owner = QStringLiteral("B")};
    store({foreign});
    // Both bills have the same user and time and differ in the book, so whichever one disappears
    // tells which book was cleared.
    ASSERT_TRUE(BillDao().saveAll({bill(1, "A", 8, at(2024, 3, 5, 9, 0, 0)), bill(2, "A", -1, at(2024, 3, 5, 9, 0, 0))}));
    // A book the user does not own is not chosen at the start.
    gotoPage(window->home(), new ClearBookPage(book_fixture::toBook(foreign)));
    auto* page = current<ClearBookPage>();
    ASSERT_NE(page, nullptr);
    // The page was opened for book 8 but starts without a choice, since that book belongs to "B".
    // The button then asks for a book before it looks at the dates.
    EXPECT_FALSE(page->bookToClear().has_value());
    click(page, "clearBookButton");
    EXPECT_EQ(toasts.texts(), QStringList({QStringLiteral("请选择要清除的账本")}));

    // Picked in the chooser it is taken, and the server refuses.
    server->replyJson(QStringLiteral("/book/list"), book_fixture::listAnswer({foreign}));
    click(page, "clearBookRow");
    auto* chooser = inOverlay<ChooseBookSheet>();
    ASSERT_NE(chooser, nullptr);
    // The filter -1 offers visible and hidden books alike.
    EXPECT_EQ(chooser->visibleFilter(), -1);
    // The choice is handed to the page directly, not by a click on a row. The sheet therefore
    // stays open and is closed by hand in the next line.
    page->_chooseBook(book_fixture::toBook(foreign));
    window->overlay()->closeTop();
    page->_pickStart(QDate(2024, 3, 5));
    page->_pickEnd(QDate(2024, 3, 5));
    click(page, "clearBookButton");
    passConfirmCode();
    // Waiting for the request alone would end before the page has dealt with the refusal, and the
    // checks below would pass without proving anything.
    ASSERT_TRUE(waitUntil([&] { return !server->requestsTo(QStringLiteral("/data/clearbook")).empty() && !page->isBusy(); }));
    // After the refusal both bills are still stored, no log entry was written and the page is
    // still the current one.
    EXPECT_EQ(billIds(), QList<qint64>({1, 2}));
    EXPECT_TRUE(UserLogDao().listAll(std::nullopt, {}).value_or(QList<UserLog>()).isEmpty());
    EXPECT_EQ(current<ClearBookPage>(), page);

    // The dates picked earlier are still set, so changing the book is enough for a second try.
    page->_chooseBook(BookManager::newDefaultBook(QStringLiteral("A")));
    click(page, "clearBookButton");
    passConfirmCode();
    ASSERT_TRUE(waitUntil([&] { return server->requestsTo(QStringLiteral("/data/clearbook")).size() == 2; }));
    EXPECT_EQ(server->requestsTo(QStringLiteral("/data/clearbook"))[1].field("bookid"), "-1");
    // The local bills go after the server's answer, hence the wait. Bill 1 of the refused book 8
    // remains.
    ASSERT_TRUE(waitUntil([&] { return billIds() == QList<qint64>({1}); }));
}

// Book 12 is deleted and book 13 stands beside it with its own bill, member and category, to show
// that the removal does not reach further. The first try fails at the server and must leave
// everything in place.
TEST_F(BookJoinClearDeleteTest, DeletingRemovesTheBookWithItsBillsMembersAndCategoriesAfterTheServerAgreed) {
    // The first deletion is answered with an error, the second with success.
    server->replySequence(QStringLiteral("/book/delete"),
                          {{.body = R"({"ec":500,"em":"busy"})"}, {.body = R"({"ec":200,"data":{}})"}});
    const ServerBook travel{.id = 12, .name = QStringLiteral("旅行"), .owner = QStringLiteral("A")};
    const ServerBook other{.id = 13, .owner = QStringLiteral("A")};
    store({other});
    // Book 12 is made the current one, so that its deletion also has to choose a new current book.
    makeCurrent(travel);
    // Bill 2 in book 12 belongs to "B". Deleting a book takes the bills of other users with it,
    // unlike clearing, which removes just the user's own.
    ASSERT_TRUE(BillDao().saveAll({bill(1, "A", 12, 100, 2), bill(2, "B", 12, 100), bill(3, "A", 13, 100)}));
    ASSERT_TRUE(BookMemberDao().saveAll({BookMember("A", 12), BookMember("B", 12), BookMember("A", 13)}, std::nullopt));
    Category food(QStringLiteral("餐饮"), 0), fun(QStringLiteral("娱乐"), 0);
    food.id = 1;
    food.bookId = 12;
    fun.id = 2;
    fun.bookId = 13;
    ASSERT_TRUE(CategoryDao().saveAll({food, fun}));

    gotoPage(window->home(), new DeleteBookPage(book_fixture::toBook(travel)));
    auto* page = current<DeleteBookPage>();
    ASSERT_NE(page, nullptr);
    click(page, "deleteBookButton");
    passConfirmCode();
    // The request has arrived and the page is idle again, so the refusal has been handled before
    // the database is looked at.
    ASSERT_TRUE(waitUntil([&] { return server->requests().size() == 1 && !page->isBusy(); }));
    EXPECT_TRUE(BookDao().exist(Json(12)));
    EXPECT_EQ(billIds(), QList<qint64>({1, 2, 3}));
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), 12);

    // The same page and button serve for the second try, which also shows that the failure did not
    // leave the page blocked.
    click(page, "deleteBookButton");
    passConfirmCode();
    ASSERT_TRUE(waitUntil([&] { return events.contains("book.delete"); }));
    waitUntil([&] { return current<DeleteBookPage>() == nullptr; });
    EXPECT_EQ(server->requestsTo(QStringLiteral("/book/delete"))[1].field("bookid"), "12");
    EXPECT_FALSE(BookDao().exist(Json(12)));
    EXPECT_TRUE(BookDao().exist(Json(13)));
    // Bills 1 and 2 went with book 12; bill 3 of book 13 is the one left.
    EXPECT_EQ(billIds(), QList<qint64>({3}));
    EXPECT_TRUE(BookMemberDao().listByBook(12).isEmpty());
    EXPECT_EQ(BookMemberDao().listByBook(13).size(), 1);
    EXPECT_FALSE(CategoryDao().exist(Json(1)));
    EXPECT_TRUE(CategoryDao().exist(Json(2)));
    // The deletion was announced exactly once, with the id of the deleted book.
    EXPECT_EQ(deletedIds, QList<qint64>({12}));
    // With the current book gone, the manager falls back to the default book.
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), BookManager::DEFAULT_BOOK_ID);
    EXPECT_EQ(current<DeleteBookPage>(), nullptr);
}

// The server removed bills that moved the balances: the asset screen shown
// asks for them at once, and one opened later asks too instead of showing
// the stored balances that still count the removed bills.
TEST_F(BookJoinClearDeleteTest, AfterAClearOrADeletionTheAssetScreensShowTheServersBalances) {
    ScopedTimeZone zone("Asia/Shanghai");
    const Json ok{{"ec", 200}, {"data", Json::object()}};
    server->replyJson(QStringLiteral("/data/clearbook"), ok);
    server->replyJson(QStringLiteral("/book/delete"), ok);
    // The server reports 60 for account 3 while each case stores 100 locally, so the amount on the
    // screen tells where it came from.
    Json afterwards = asset_fixture::account(3, Asset::TYPE_FUNDS, 60).toJson();
    afterwards["icon"] = "";
    server->replyJson(QStringLiteral("/asset/list"), Json{{"ec", 200}, {"data", Json{{"list", {afterwards}}}}});
    const ServerBook travel{.id = 4, .name = QStringLiteral("旅行"), .owner = QStringLiteral("A")};
    // Two switches give four cases: clear or delete, with the asset screen already open or opened
    // afterwards.
    struct Case {
        const char* name;
        bool deleteBook;
        bool assetsShown;
    };
    const std::vector<Case> cases = {
        {"clear, assets shown", false, true},
        {"clear, assets opened afterwards", false, false},
        {"delete, assets shown", true, true},
        {"delete, assets opened afterwards", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A deleting case removes the book from the database, so it is stored again for the next
        // one.
        store({travel});
        Asset before = asset_fixture::account(3, Asset::TYPE_FUNDS, 100);
        before.icon = QString();
        // Puts the balance back to 100, since the case before left the server's 60 in the
        // database.
        ASSERT_TRUE(AssetDao().insertOrReplace(before));
        // The asset list counts as fresh, so it would be content with the stored balance if the
        // clear or the deletion did not make it ask again.
        ASSERT_TRUE(functions::recordExpire(QString::fromLatin1(AssetListPage::kRefreshKey)));
        // The server object serves all four cases and keeps counting, so each case compares with
        // the number it started from.
        const size_t asked = server->requestsTo(QStringLiteral("/asset/list")).size();
        QPointer<AssetListPage> assets;
        if (c.assetsShown) {
            assets = new AssetListPage();
            gotoPage(window->home(), assets);
            // The open screen first shows the stored 100, which proves that the 60 seen later is a
            // change.
            ASSERT_TRUE(::waitUntil([&] { return assets && assets->stat().getLeft() == 100; }));
        }

        if (c.deleteBook) {
            gotoPage(window->home(), new DeleteBookPage(book_fixture::toBook(travel)));
            ASSERT_NE(current<DeleteBookPage>(), nullptr);
            click(current<DeleteBookPage>(), "deleteBookButton");
        } else {
            auto* page = new ClearBookPage(book_fixture::toBook(travel));
            gotoPage(window->home(), page);
            ASSERT_TRUE(page->_pickStart(QDate(2024, 3, 5)));
            ASSERT_TRUE(page->_pickEnd(QDate(2024, 3, 5)));
            click(page, "clearBookButton");
        }
        passConfirmCode();
        // Whichever of the two pages this case opened, both lookups giving null means that it has
        // closed.
        ASSERT_TRUE(::waitUntil([&] { return !current<ClearBookPage>() && !current<DeleteBookPage>(); }));

        if (!c.assetsShown) {
            assets = new AssetListPage();
            gotoPage(window->home(), assets);
        }
        // 60 can come only from the server's answer, since 100 is what the database held.
        ASSERT_TRUE(::waitUntil([&] { return assets && assets->stat().getLeft() == 60; }));
        // One request more, not two: the refresh happens, and happens once.
        EXPECT_EQ(server->requestsTo(QStringLiteral("/asset/list")).size(), asked + 1);
        EXPECT_EQ(AssetDao().findById(Json(3))->money, 60);
        while (nav()->depth() > 1) nav()->pop();
        // Waits until the asset page is destroyed, so that it cannot react to the next case and
        // add a request to its count.
        ASSERT_TRUE(::waitUntil([&] { return !assets; }));
    }
}

}  // namespace

namespace {

// Each of the screens in both looks at the three window sizes: no text may
// vanish into its background; the pictures are kept for a look by eye.
TEST_F(BookJoinClearDeleteTest, TheScreensReadWellInBothLooksAndEverySize) {
    answerMembers(5, {{"A", "我"}, {"B", "乙"}, {"C", "丙"}});
    server->replyJson(QStringLiteral("/book/invitecode"), Json{{"ec", 200}, {"data", {{"v", "80421736"}}}});
    // The member count of 3 agrees with the three members answered above.
    const ServerBook travel{.id = 5, .createtime = 1709600000, .name = QStringLiteral("旅行"), .membercount = 3};
    store({travel});
    // Holds a factory rather than a page, because a page is destroyed when it is popped and each
    // size needs a new one.
    struct Screen {
        const char* name;
        std::function<BasePage*()> make;
    };
    const std::vector<Screen> screens{
        {"detail", [&] { return new BookDetailPage(book_fixture::toBook(travel)); }},
        {"join", [] { return new JoinBookPage(); }},
        {"clear", [&] { return new ClearBookPage(book_fixture::toBook(travel)); }},
        {"delete", [&] { return new DeleteBookPage(book_fixture::toBook(travel)); }},
    };
    // Two looks, three sizes and four screens make 24 pictures; the invite sheet adds one for each
    // look and size, six more.
    for (bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            // Becomes part of the picture's name, for example dark_450x800, so no picture replaces
            // another.
            const QString tag =
                QStringLiteral("%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
            makeWindow(size);
            for (const Screen& s : screens) {
                // The pop below destroys the page, and the QPointer lets the loop wait for that.
                QPointer<BasePage> page = s.make();
                gotoPage(window->home(), page);
                runDeferred();
                // The settings screen lists the members the server sends.
                if (auto* detail = qobject_cast<BookDetailPage*>(page.data())) {
                    EXPECT_TRUE(waitUntil([&] { return page && !detail->members().isEmpty(); }));
                }
                // Lays out what the members' answer added before the picture is taken.
                runDeferred();
                ASSERT_NE(page, nullptr);
                // The contrast is judged on the drawn pixels, so the picture has to be taken after
                // the layout has settled.
                const QImage shot = screen_check::shot(window->window());
                EXPECT_TRUE(screen_check::lowContrastTexts(page, shot).isEmpty())
                    << s.name << " " << tag.toStdString() << ": "
                    << screen_check::lowContrastTexts(page, shot).join(", ").toStdString();
                screen_check::keep(shot, QStringLiteral("book_detail"), QString::fromLatin1(s.name) + "_" + tag);
                // The invite sheet belongs to the settings screen alone. It is opened after the
                // contrast check, so that it does not cover the texts being checked.
                if (auto* detail = qobject_cast<BookDetailPage*>(page.data())) {
                    detail->_startInvite();
                    // Until the code has arrived the sheet is still waiting, and a picture taken
                    // then would lack it.
                    EXPECT_TRUE(waitUntil([&] {
                        auto* sheet = inOverlay<BookInviteCodeSheet>();
                        return sheet && !sheet->isWaiting();
                    }));
                    runDeferred();
                    screen_check::keep(screen_check::shot(window->window()), QStringLiteral("book_detail"),
                                       QStringLiteral("invite_") + tag);
                    window->overlay()->closeTop();
                    runDeferred();
                }
                nav()->pop();
                EXPECT_TRUE(waitUntil([&] { return page.isNull(); }));
            }
            // Takes the old window down before the next size makes its own.
            window.reset();
        }
    }
    // The theme manager is shared by the whole process, so the look is put back for the tests that
    // follow.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
