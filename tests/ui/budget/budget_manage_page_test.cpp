/*
 * Drives the budget screen in a real window against a fake server, and compares what the page
 * shows with the requests it sent and the rows it stored. A test scripts the server's answer,
 * opens a page for a period, waits until the answer has replaced the stored budgets, then edits,
 * saves or switches period. Time comes from a fake clock that tests push past one day to make the
 * page ask the server again. The order matters throughout: a reply has to be scripted before the
 * page is opened or the save is clicked, because the request goes out on its own.
 */
#include "ui/book/book_fixture.h"

#include "bean/filter/DateFilter.h"
#include "core/Clock.h"
#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "database/UserBudgetDao.h"
#include "ui/base/Navigator.h"
#include "ui/budget/BudgetManagePage.h"
#include "ui/budget/BudgetManagePresenterImpl.h"
#include "ui/budget/BudgetWidgets.h"
#include "ui/budget/budget_math.h"
#include "ui/home/MainRightContentDelegate.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/month/BudgetCards.h"
#include "ui/statistics/drilldown/StatBillListSheets.h"
#include "support/ScreenCheck.h"
#include "ui/asset/run_deferred.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/buttons.h"

#include <QApplication>
#include <QMouseEvent>

#include <QLineEdit>
#include <QTimeZone>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Noon keeps the calendar day stable: 12:00 in Shanghai is 04:00 UTC, so a bill dated this way
// falls on the same day whichever of the two zones a reader uses.
qint64 shanghaiMs(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(12, 0), QTimeZone("Asia/Shanghai")).toMSecsSinceEpoch();
}

// The fixture makes this book current, and the JSON budgets, the bills and the test categories
// carry the same id, so the rows a test sends belong to the book the page is showing.
constexpr qint64 kBook = 5;

// Builds one budget as the server sends it. Without an id both budgetid and createtime are null,
// and without a category cateid is null and no category object is attached. The tests pair flag 1
// with a total and flag 2 with a category budget, and type 1 with a month such as "2024,5", type 2
// with a year such as "2024".
Json budgetJson(std::optional<qint64> id, qint64 flag, std::optional<qint64> cateId, double money, double used,
                const char* period = "2024,5", qint64 type = 1) {
    // Both branches of each conditional are wrapped in Json because a number and a null have no
    // common type of their own.
    Json j = {{"budgetid", id ? Json(*id) : Json(nullptr)},
              {"userid", "A"},
              {"bookid", kBook},
              {"type", type},
              {"typeinfo", period},
              {"flag", flag},
              {"cateid", cateId ? Json(*cateId) : Json(nullptr)},
              {"money", money},
              {"createtime", id ? Json(100) : Json(nullptr)},
              {"used", used},
              {"totalCateUsed", 0},
              {"count", 0}};
    // Level 1 with parent -1 makes this a top-level category, which the test that taps a category
    // row relies on when it expects the children's bills to be included.
    if (cateId) j["category"] = {{"id", *cateId}, {"name", "餐饮"}, {"type", 0}, {"level", 1}, {"parentid", -1},
                                 {"bookid", kBook}, {"userid", "A"}};
    return j;
}

// Wraps budgets and bills in the envelope of a successful answer, with ec 200. The same shape
// serves the list request and the save request; a refusal is scripted by hand with another ec and
// no data.
Json statAnswer(const Json& list, const Json& bills = Json::array()) {
    return Json{{"ec", 200}, {"data", Json{{"list", list}, {"bills", bills}, {"daystats", Json::array()}}}};
}

// Shared ground for the page tests: a logged-in book, a window, a fixed time zone and clock, and a
// count of local refresh events. Each test gets a fresh instance, so the count starts at zero and
// the clock at its initial time.
class BudgetManagePageTest : public BookServerTest {
protected:
    void SetUp() override {
        BookServerTest::SetUp();
        makeCurrent(book_fixture::ServerBook{.id = kBook, .name = QStringLiteral("家庭"), .range = QString()});
        makeWindow(QSize(1200, 700));
        // Counts the events that tell the main screen to reread local data. The handler captures
        // this fixture, so it has to be unregistered before the fixture is destroyed.
        eventHandler = EventBus::makeHandler([this](const EventPayload&) { ++mainRefreshes; });
        EventBus::eventBus().addListener(QStringLiteral("bill.main_refresh_local"), eventHandler);
    }
    void TearDown() override {
        // The bus outlives the fixture, so the listener goes first; left registered, a later event
        // would call into a destroyed object.
        EventBus::eventBus().removeListener(QStringLiteral("bill.main_refresh_local"), eventHandler);
        BookServerTest::TearDown();
    }
    HomeRoutes builtRoutes() override { return builtHomeRoutes(); }

    // Opens the page for a period, where month 0 means the whole year. On return the locally
    // stored budgets have been read, but the server's answer may still be on its way, so callers
    // wait separately for the set they expect. The check is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value.
    BudgetManagePage* open(int year, int month) {
        auto* page = new BudgetManagePage(year, month);
        gotoPage(window->home(), page);
        // The stored budgets are read after the first frame.
        EXPECT_TRUE(waitUntil([&] { return page->isLoaded(); })) << "the budgets were not read";
        return page;
    }
    static void waitFor(const std::function<bool()>& done) { EXPECT_TRUE(waitUntil(done)); }
    // Several labels with this name can exist at once while one bar replaces another, so the text
    // is taken from one that is visible within the page. With no such label the result is empty
    // and the caller's comparison fails.
    static QString titleOf(BudgetManagePage* page) {
        for (auto* t : page->findChildren<QLabel*>(QStringLiteral("monthChooserTitle"))) {
            if (t->isVisibleTo(page)) return t->text();
        }
        return {};
    }
    // A new bar shows on a later turn of the loop.
    static void waitForTitle(BudgetManagePage* page, const QString& title) {
        // The result of the wait is dropped on purpose: callers compare titleOf afterwards, and
        // that failure prints the title actually shown instead of a bare timeout.
        waitUntil([&] { return titleOf(page) == title; });
    }
    // Types the value into the open limit dialog and confirms it.
    void enterLimit(const QString& text) {
        auto* field = inOverlay<QLineEdit>(QStringLiteral("dialogField"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        if (!text.isEmpty()) QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
        runDeferred();
    }
    // The default total of 1000 with 250 used leaves 750, and its id 7 lets a test recognise the
    // same budget again in a save request.
    static Json oneTotal(double money = 1000, double used = 250) {
        return Json::array({budgetJson(7, 1, std::nullopt, money, used)});
    }
    // A page showing a total of 1000 from the server, not editing.
    BudgetManagePage* openWithTotal() {
        // The reply is scripted before the page opens, since opening sends the request. The wait
        // that follows is needed because open returns once the local read is done.
        server->replyJson(QStringLiteral("/budget/list"), statAnswer(oneTotal()));
        BudgetManagePage* page = open(2024, 5);
        waitFor([&] { return page->budgetSet().getFullBudget() != nullptr; });
        return page;
    }

    // Fixes the local zone at eight hours ahead of UTC, which the offset header depends on: 8 *
    // 3600 = 28800 seconds.
    ScopedTimeZone zone{"Asia/Shanghai"};
    // With today set to 10 June 2024, titles for 2024 leave the year out or show it as the current
    // one, while 2023 counts as another year. May is already over, so its figures do not depend on
    // the day.
    FakeClock clock{shanghaiMs(2024, 6, 10)};
    EventHandler eventHandler;
    int mainRefreshes = 0;
};

// One spending bill of 250 in category 3, dated 12 May 2024, which agrees with the 250 used in the
// default total. Bill times are in seconds, hence the division of the millisecond value by 1000.
Json mayBills() {
    Bill b;
    b.id = 900;
    b.userid = QStringLiteral("A");
    b.bookId = kBook;
    b.type = 0;
    b.money = 250;
    b.cateid = 3;
    b.time = shanghaiMs(2024, 5, 12) / 1000;
    b.status = Bill::STATUS_SYNCED;
    return Json::array({b.toJson()});
}

// Asks the database and not the page, so a test can tell whether the bills in an answer were
// really written.
qsizetype storedMayBills() {
    DateFilter may;
    may.setMonthFilter(2024, 5, false);
    return BillDao().listByMonth(QStringLiteral("A"), BookManager::bookManager().currentBook(), may).size();
}

TEST_F(BudgetManagePageTest, MonthOpensFromTheServerAndStoresBudgetsAndBills) {
    server->replyJson(QStringLiteral("/budget/list"),
                      statAnswer(Json::array({budgetJson(7, 1, std::nullopt, 1000, 250)}), mayBills()));
    BudgetManagePage* page = open(2024, 5);
    waitFor([&] { return page->budgetSet().getFullBudget() != nullptr; });

    const auto reqs = server->requestsTo(QStringLiteral("/budget/list"));
    ASSERT_EQ(reqs.size(), 1u);
    // The period travels as a JSON text inside a form field, so it is compared as a string, quotes
    // included.
    EXPECT_EQ(reqs[0].field(QStringLiteral("flts")), QStringLiteral("{\"month\":\"2024,5\"}"));
    EXPECT_TRUE(reqs[0].hasField(QStringLiteral("range")));
    EXPECT_EQ(reqs[0].field(QStringLiteral("uid")), QStringLiteral("A"));
    EXPECT_EQ(reqs[0].header("timezoneoffset"), QByteArray("28800"));
    // The stamp is kept per period under this key and holds for 86,400,000 ms, which is 24 hours.
    // Not being expired proves that the answer was recorded, not merely received.
    EXPECT_FALSE(functions::isExpired(QStringLiteral("budget_refresh_time_2024,5"), 86'400'000));

    DateFilter may;
    may.setMonthFilter(2024, 5, false);
    const BudgetStat stored = UserBudgetDao().listByDateFilter(QStringLiteral("A"), BookManager::bookManager().currentBook(), may);
    ASSERT_TRUE(stored.list);
    ASSERT_EQ(stored.list->size(), 1);
    EXPECT_EQ(stored.list->at(0).budgetId, 7);
    EXPECT_EQ(storedMayBills(), 1);
    // At least one refresh is required and not an exact number, because opening the page may
    // announce more than one change.
    EXPECT_GE(mainRefreshes, 1);

    auto* card = page->findChild<FullBudgetWidget*>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->gauge()->centreText(), QStringLiteral("剩余"));
    // 1000 allowed less 250 used leaves 750.00, shown under the label for money remaining.
    EXPECT_EQ(card->gauge()->amountText(), QStringLiteral("750.00"));
    waitForTitle(page, QStringLiteral("05月预算"));
    EXPECT_EQ(titleOf(page), QStringLiteral("05月预算"));

    // A day later the stamp has expired and the server is asked again.
    clock.advance(86'400'001);
    // Choosing the period already shown is enough to ask again, as the clock now stands one
    // millisecond beyond the 24 hours the stamp is good for.
    page->_onChangeType(2024, 5);
    waitFor([&] { return server->requestsTo(QStringLiteral("/budget/list")).size() == 2; });
    EXPECT_EQ(server->requestsTo(QStringLiteral("/budget/list")).size(), 2u);
}

TEST_F(BudgetManagePageTest, YearAndOtherYearTitlesAndNoBillsForAYear) {
    // The answer carries a May bill on purpose. The count of stored May bills must still be zero
    // at the end, which shows that bills arriving with a year's budgets are not written.
    server->replyJson(QStringLiteral("/budget/list"),
                      statAnswer(Json::array({budgetJson(8, 1, std::nullopt, 12000, 0, "2024", 2)}), mayBills()));
    BudgetManagePage* page = open(2024, 0);
    waitFor([&] { return page->budgetSet().getFullBudget() != nullptr; });
    const auto reqs = server->requestsTo(QStringLiteral("/budget/list"));
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].field(QStringLiteral("flts")), QStringLiteral("{\"year\":\"2024\"}"));
    waitForTitle(page, QStringLiteral("2024年度预算"));
    EXPECT_EQ(titleOf(page), QStringLiteral("2024年度预算"));
    EXPECT_EQ(storedMayBills(), 0);

    // Leaving the clock's year puts the year in front of the month in the title: 2023-05 here,
    // where May of 2024 would read just 05.
    page->_onChangeType(2023, 5);
    waitForTitle(page, QStringLiteral("2023-05月预算"));
    EXPECT_EQ(titleOf(page), QStringLiteral("2023-05月预算"));
}

TEST_F(BudgetManagePageTest, CategoryAboveTheTotalWarnsOnceAndTotalBelowTheSumIsRefused) {
    BudgetManagePage* page = openWithTotal();
    Category food(QStringLiteral("餐饮"), 0);
    food.id = 3;
    food.bookId = kBook;
    // No existing budget is passed, so the dialog adds one. Its 1200 is above the total of 1000,
    // which is what brings up the warning.
    page->_inputCategoryLimit(std::nullopt, food, 0);
    enterLimit(QStringLiteral("1200"));
    // The warning stands in the way; its confirm adds the budget.
    auto* confirm = inOverlay<QAbstractButton>(QStringLiteral("dialogConfirm"));
    ASSERT_NE(confirm, nullptr) << "no warning dialog";
    confirm->click();
    runDeferred();
    ASSERT_TRUE(page->isEditing());
    // Confirming lifts the total from 1000 to 1200, the new sum of the category budgets, so the
    // total never falls below its parts.
    EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, 1200);

    Category rent(QStringLiteral("房租"), 0);
    rent.id = 4;
    rent.bookId = kBook;
    page->_inputCategoryLimit(std::nullopt, rent, 0);
    enterLimit(QStringLiteral("300.55"));
    EXPECT_EQ(inOverlay<QAbstractButton>(QStringLiteral("dialogConfirm")), nullptr) << "warned twice";
    // The total now follows the sum without asking again: 1200 + 300.55 = 1500.55.
    EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, 1500.55);

    toasts.clear();
    page->_onTapFull();
    // One cent below the category sum of 1500.55 is the nearest value that must be refused, so the
    // comparison has to be exact to the cent.
    enterLimit(QStringLiteral("1500.54"));
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("总预算不能小于分类预算总和")});
    EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, 1500.55);

    // Adding with an empty field is refused; editing with one deletes.
    toasts.clear();
    page->_inputCategoryLimit(std::nullopt, rent, 0);
    enterLimit(QString());
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("预算额度必须大于0")});
}

TEST_F(BudgetManagePageTest, ACommaDecimalKeyboardTypesTheLimitToTheCent) {
    // German writes the decimal separator as a comma. If the field ignored it, 1800,25 would turn
    // into 180025 or lose its cents.
    ScopedLocale german("de_DE");
    BudgetManagePage* page = openWithTotal();
    page->_onTapFull();
    enterLimit(QStringLiteral("1800,25"));
    ASSERT_TRUE(page->isEditing());
    EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, 1800.25);
}

TEST_F(BudgetManagePageTest, ServerAnswerDuringEditingKeepsTheEdits) {
    BudgetManagePage* page = openWithTotal();
    // Sets the limit through the page's own handler, skipping the dialog, as the dialog's input is
    // covered elsewhere.
    page->_onFullLimit(2000);
    ASSERT_TRUE(page->isEditing());
    server->replyJson(QStringLiteral("/budget/list"), statAnswer(oneTotal(500, 0)));
    // The presenter is called directly because the stamp is still fresh and reopening the period
    // would not ask the server. The answer says 500, so a page that let it through would no longer
    // show the edited 2000.
    runTask(page->presenter()->refreshByUser(page->filter(), BookManager::bookManager().currentBook()));
    EXPECT_TRUE(page->isEditing());
    EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, 2000);
}

TEST_F(BudgetManagePageTest, SaveSendsTheWholeSetAndEndsEditingAlsoOnAnEmptyAnswer) {
    BudgetManagePage* page = openWithTotal();
    Category food(QStringLiteral("餐饮"), 0);
    food.id = 3;
    food.bookId = kBook;
    // The new category budget of 200 fits within the total of 1000, so the total stays as it is
    // and the set to be sent holds exactly two budgets.
    page->_finalAddCategory(food, 200);
    ASSERT_TRUE(page->isEditing());

    // Opening the page may already have raised refreshes, so the save is measured against this
    // count: it must add exactly one.
    const int before = mainRefreshes;
    // A successful answer with an empty list gives the page nothing to show, yet it still has to
    // end both saving and editing.
    server->replyJson(QStringLiteral("/budget/submitv2"), statAnswer(Json::array()));
    auto* save = page->findChild<ProcessButton*>(QStringLiteral("budgetSave"));
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
    EXPECT_FALSE(page->isEditing());
    EXPECT_EQ(mainRefreshes, before + 1);

    const auto reqs = server->requestsTo(QStringLiteral("/budget/submitv2"));
    ASSERT_EQ(reqs.size(), 1u);
    // The list request carries the time zone offset, but a save must not.
    EXPECT_TRUE(reqs[0].header("timezoneoffset").isEmpty());
    // The whole set goes out as one JSON text in a form field, the unchanged total included. The
    // total comes first with its server id 7, and the added category follows with null for id and
    // createtime because the server has not created it yet.
    const Json changes = Json::parse(reqs[0].field(QStringLiteral("changelist")).toStdString());
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]["budgetid"], 7);
    EXPECT_EQ(changes[0]["flag"], 1);
    EXPECT_TRUE(changes[1]["budgetid"].is_null());
    EXPECT_TRUE(changes[1]["createtime"].is_null());
    EXPECT_EQ(changes[1]["cateid"], 3);
    EXPECT_EQ(changes[1]["typeinfo"], "2024,5");
}

// A save that did not go through (refused, or no connection at all) puts the
// stored figures back and says so: the screen never shows a set that
// reopening it would not.
TEST_F(BudgetManagePageTest, AFailedSaveRestoresTheStoredFiguresAndSaysSo) {
    // Each case prepares one way for the save to fail; the loop then runs the same edit, save and
    // checks for both.
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    // Declared ahead of the cases because one of them captures it by reference and runs later in
    // the loop.
    RawPeer peer;
    const std::vector<Case> cases = {
        {"refused", [this] { server->replyJson(QStringLiteral("/budget/submitv2"), Json{{"ec", 500}, {"em", "busy"}}); }},
        {"offline", [&peer] {
             // The peer accepts the connection but answers with something that is not HTTP. The
             // cached client is dropped so that the next request opens a connection to the new
             // host. This case has to stay last, since after it requests no longer reach the fake
             // server.
             peer.setRawAnswer("not http");
             AbsRequest::dropCachedClient();
             HostConfig::updateConfigHost(peer.baseUrl());
         }},
    };
    BudgetManagePage* page = openWithTotal();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script();
        // The second round starts from the 1000 that the first failure restored, so both rounds
        // make the same change from 1000 to 1500.
        page->_onFullLimit(1500);
        ASSERT_TRUE(page->isEditing());
        auto* save = page->findChild<ProcessButton*>(QStringLiteral("budgetSave"));
        ASSERT_NE(save, nullptr);
        toasts.clear();
        save->click();
        ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
        EXPECT_FALSE(page->isEditing());
        ASSERT_NE(page->budgetSet().getFullBudget(), nullptr);
        EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, 1000);
        // The message is looked for among the toasts and not compared with the full list, so
        // another toast beside it does not fail the test.
        EXPECT_TRUE(toasts.texts().contains(S::of().budget_save_failed_restored()))
            << toasts.texts().join(QLatin1Char('|')).toStdString();
    }
}

// While a save runs the set is frozen: a change is refused with a message
// instead of being dropped silently when the answer replaces the set.
TEST_F(BudgetManagePageTest, ChangesDuringASaveAreRefusedWithAMessage) {
    BudgetManagePage* page = openWithTotal();
    page->_onFullLimit(2000);
    server->replyJson(QStringLiteral("/budget/submitv2"), statAnswer(oneTotal(2000, 250)));
    // Holding the reply keeps the save under way for as long as the test needs. A held count of
    // one then shows that the request has reached the server, so the page is surely saving when
    // the changes are tried.
    server->holdReplies(QStringLiteral("/budget/submitv2"));
    auto* save = page->findChild<ProcessButton*>(QStringLiteral("budgetSave"));
    ASSERT_NE(save, nullptr);
    save->click();
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    toasts.clear();
    auto* card = page->findChild<FullBudgetWidget*>();
    ASSERT_NE(card, nullptr);
    clickCentre(card);
    // The absence of a dialog cannot be waited for, so events run briefly before the overlay is
    // counted.
    pumpEvents(20);  // a short look for a dialog
    EXPECT_EQ(window->overlay()->routeCount(), 0) << "no limit dialog while saving";
    page->_onFullLimit(1500);  // a dialog confirmed as the save started
    Category food(QStringLiteral("餐饮"), 0);
    food.id = 3;
    food.bookId = kBook;
    page->_finalAddCategory(food, 200);
    // Three attempts give three messages: the tap on the card, the new total and the new category.
    // The figures below confirm that none of them touched the set.
    EXPECT_EQ(toasts.texts(), QStringList(3, S::of().budget_saving_no_edit()));
    EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, 2000);
    EXPECT_EQ(page->budgetSet().budgets.size(), 1);
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
    EXPECT_FALSE(page->isEditing());
    EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, 2000);
    page->_onFullLimit(2500);
    EXPECT_TRUE(page->isEditing()) << "editable again once the answer is in";
}

// Answers for a period the screen no longer shows are stored, not shown; the
// period shown always comes from its own answers.
TEST_F(BudgetManagePageTest, LateAnswersOfAnotherPeriodAreStoredButNotShown) {
    // The reply is chosen by the period in the request, so each answer can be told apart by its
    // total: 300 for June, 1000 for May as listed, and 2000 for May once saved.
    server->replyWith(QStringLiteral("/budget/list"), [](const FakeServer::Request& r) {
        const bool june = r.field(QStringLiteral("flts")).contains(QStringLiteral("2024,6"));
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString(
            statAnswer(Json::array({june ? budgetJson(9, 1, std::nullopt, 300, 0, "2024,6")
                                         : budgetJson(7, 1, std::nullopt, 1000, 250)}))
                .dump());
        return reply;
    });
    BudgetManagePage* page = open(2024, 5);
    ASSERT_TRUE(waitUntil([&] { return page->budgetSet().getFullBudget() != nullptr; }));

    // May's save is under way when the user switches to June.
    page->_onFullLimit(2000);
    server->replyJson(QStringLiteral("/budget/submitv2"), statAnswer(oneTotal(2000, 250)));
    server->holdReplies(QStringLiteral("/budget/submitv2"));
    page->findChild<ProcessButton*>(QStringLiteral("budgetSave"))->click();
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    // Switching is allowed while the save is held, and June's list request is answered at once
    // because just the save path is being held.
    page->_onChangeType(2024, 6);
    ASSERT_TRUE(waitUntil([&] {
        return page->budgetSet().getFullBudget() && page->budgetSet().getFullBudget()->money == 300;
    }));
    EXPECT_EQ(server->requestsTo(QStringLiteral("/budget/list")).back().field(QStringLiteral("flts")),
              QStringLiteral("{\"month\":\"2024,6\"}"));
    // May's save is answered while June is on the screen. June must keep its 300, and the 2000
    // must show up in the database under May.
    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return !page->isSaving(); }));
    waitForTitle(page, QStringLiteral("06月预算"));
    EXPECT_EQ(titleOf(page), QStringLiteral("06月预算"));
    EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, 300);
    EXPECT_FALSE(page->isEditing());
    DateFilter may;
    may.setMonthFilter(2024, 5, false);
    const BudgetStat stored =
        UserBudgetDao().listByDateFilter(QStringLiteral("A"), BookManager::bookManager().currentBook(), may);
    ASSERT_TRUE(stored.list && stored.list->size() == 1);
    EXPECT_DOUBLE_EQ(stored.list->at(0).money, 2000) << "May's answer is stored";

    // A refresh of May that answers after the switch back to June.
    server->holdReplies(QStringLiteral("/budget/list"));
    // Moves past the life of both stamps, so each switch has to ask the server, and a stamp found
    // valid later can come only from the answers released here.
    clock.advance(86'400'001);
    page->_onChangeType(2024, 5);
    page->_onChangeType(2024, 6);
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 2; }));
    server->releaseHeld();
    // Both answers handled: each period's stamp is recorded.
    ASSERT_TRUE(waitUntil([&] {
        return !functions::isExpired(QStringLiteral("budget_refresh_time_2024,5"), 86'400'000) &&
               !functions::isExpired(QStringLiteral("budget_refresh_time_2024,6"), 86'400'000);
    }));
    // Then what they redrew (a new bar shows on a later turn) is in place.
    EXPECT_TRUE(waitForRequests());
    EXPECT_TRUE(waitForLayout());
    EXPECT_DOUBLE_EQ(page->budgetSet().getFullBudget()->money, 300);
    EXPECT_EQ(titleOf(page), QStringLiteral("06月预算"));
}

TEST_F(BudgetManagePageTest, HomeBudgetCardOpensTheBudgetScreen) {
    server->replyJson(QStringLiteral("/budget/list"), statAnswer(oneTotal()));
    // The constructor takes the month before the year, the reverse of the order in setMonthFilter.
    MonthBillList month(5, 2024);
    DateFilter may;
    may.setMonthFilter(2024, 5, false);
    BudgetSetV2 set;
    // The card is given a local set with a total of 1000, so it has something to show before any
    // request is made. The server is asked once the tap has opened the page.
    set.refresh(QList<UserBudget>{UserBudget::newFullBudget(&may, 1000)}, &may);
    month.budgets = set;
    auto* card = new BudgetEntryForMobile(month, window->home());
    card->resize(400, 120);
    card->show();
    runDeferred();
    auto* tap = card->findChild<TapArea*>();
    ASSERT_NE(tap, nullptr);
    clickCentre(tap);
    waitUntil([this] { return window->window()->findChild<BudgetManagePage*>() != nullptr; });
    // The pointer turns null if the page is deleted while events run during the wait. The wait
    // tests it before each use, and the second ASSERT reports a page that went away.
    QPointer<BudgetManagePage> page = window->window()->findChild<BudgetManagePage*>();
    ASSERT_NE(page, nullptr);
    // It asks the server for the month: the answer is in before the end.
    EXPECT_TRUE(waitUntil([&] { return page && page->budgetSet().getFullBudget() != nullptr; }));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->filter().year, 2024);
    EXPECT_EQ(page->filter().month, 5);
}

// A total of 1000 with 250 used, and a category budget of 400 with 120 used, which leaves 280. The
// category is the top-level one with id 3.
Json categoryAndTotal() {
    return Json::array({budgetJson(7, 1, std::nullopt, 1000, 250), budgetJson(9, 2, 3, 400, 120)});
}

// Drags leftwards at half height in steps of 20 pixels, so fromX has to be the larger value. From
// 100 to 45 the moves are at 100, 80 and 60, and the release is at 45. Intermediate moves are sent
// because a drag is recognised from movement, not from the end points.
void drag(QWidget* w, int fromX, int toX) {
    const int y = w->height() / 2;
    auto send = [&](QEvent::Type type, int x, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(x, y), w->mapToGlobal(QPointF(x, y)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, fromX, Qt::LeftButton);
    for (int x = fromX; x >= toX; x -= 20) send(QEvent::MouseMove, x, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, toX, Qt::NoButton);
}

TEST_F(BudgetManagePageTest, DraggingARowRevealsEditAndDelete) {
    server->replyJson(QStringLiteral("/budget/list"), statAnswer(categoryAndTotal()));
    BudgetManagePage* page = open(2024, 5);
    waitFor([&] { return page->budgetSet().budgets.size() == 2; });
    runDeferred();
    auto* row = page->findChild<BudgetCategoryWidget*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->summaryText(), QStringLiteral("总额:400.00"));
    EXPECT_EQ(row->gauge()->amountText(), QStringLiteral("280.00"));
    // Starts 20 pixels inside the right edge and ends in the middle, a distance long enough for
    // the row's actions to stay open after the release.
    drag(row, row->width() - 20, row->width() / 2);
    ASSERT_TRUE(row->actionsOpen());
    EXPECT_TRUE(row->deleteButton()->isVisible());
    EXPECT_EQ(row->editButton()->text(), QStringLiteral("修改"));
    row->deleteButton()->click();
    runDeferred();
    EXPECT_TRUE(page->isEditing());
    // Deleting changes just the set being edited: the total is left, and nothing is sent until the
    // user saves.
    EXPECT_EQ(page->budgetSet().budgets.size(), 1);
}

TEST_F(BudgetManagePageTest, TappingACategoryBudgetOpensItsBillsWithItsChildren) {
    server->replyJson(QStringLiteral("/budget/list"), statAnswer(categoryAndTotal()));
    BudgetManagePage* page = open(2024, 5);
    waitFor([&] { return page->budgetSet().budgets.size() == 2; });
    runDeferred();
    auto* row = page->findChild<BudgetCategoryWidget*>();
    ASSERT_NE(row, nullptr);
    // Press and release at one point count as a tap, where the same row would treat movement as a
    // drag.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() / 3, row->height() / 2));
    runDeferred();
    // A guarded pointer, because the sheet could close while its bills load. The wait below also
    // ends when it is gone, and the ASSERT after it then fails cleanly instead of reading a
    // deleted widget.
    QPointer<BillListByCategorySheet> sheet = inOverlay<BillListByCategorySheet>(QString());
    ASSERT_NE(sheet, nullptr);
    // It reads the category's bills, from the server too: done before the end.
    EXPECT_TRUE(waitUntil([&] { return !sheet || !sheet->isLoading(); }));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->config().title, QStringLiteral("餐饮"));
    EXPECT_TRUE(sheet->includeSub()) << "a top-level category lists its children's bills too";
    // The key joins the marker for included children, the category id 3 and the period, so this
    // list has its own refresh stamp apart from one without children or for another month.
    EXPECT_EQ(sheet->refreshKey(), QStringLiteral("cate_bill_list_sub_3_2024,5"));
    EXPECT_FALSE(sheet->memberFilter().has_value());
}

TEST_F(BudgetManagePageTest, ScreensInBothThemesAndThreeSizes) {
    for (bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            const QString tag =
                QStringLiteral("%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
            makeWindow(size);
            server->replyJson(QStringLiteral("/budget/list"), statAnswer(categoryAndTotal()));
            // The stamp from the previous round would still be valid, so the clock moves on by
            // more than a day and each of the six rounds fetches its budgets anew.
            clock.advance(86'400'001);
            BudgetManagePage* page = open(2024, 5);
            waitFor([&] { return page->budgetSet().budgets.size() == 2; });
            runDeferred();
            const QImage shot = screen_check::shot(window->window());
            // Contrast is checked on the page as first shown; the picture taken after the edit is
            // kept for viewing and is not measured.
            EXPECT_TRUE(screen_check::lowContrastTexts(page, shot).isEmpty())
                << tag.toStdString() << ": " << screen_check::lowContrastTexts(page, shot).join(", ").toStdString();
            screen_check::keep(shot, QStringLiteral("budgets"), QStringLiteral("page_") + tag);
            page->_onFullLimit(1500);
            runDeferred();
            screen_check::keep(screen_check::shot(window->window()), QStringLiteral("budgets"),
                               QStringLiteral("editing_") + tag);
            // The window is released before the next round builds one of another size.
            window.reset();
        }
    }
    // The theme is global to the process, so the forced choice is cleared here to keep it from
    // reaching the tests that follow.
    ThemeManager::instance().setValue(std::nullopt);
}

TEST_F(BudgetManagePageTest, DesktopPaneOpensTheScreenAndHelpGoesToTheBrowser) {
    server->replyJson(QStringLiteral("/budget/list"), statAnswer(oneTotal()));
    auto* pane = new MainRightContentDelegate(QStringLiteral("bills"), window->home());
    pane->resize(900, 600);
    pane->show();
    // Changing the key is what swaps the pane's section from bills to budgets; the cast below
    // yields null if some other section was built.
    pane->setKey(QStringLiteral("budgets"));
    auto* page = qobject_cast<BudgetManagePage*>(pane->section());
    ASSERT_NE(page, nullptr);
    waitFor([&] { return page->isLoaded(); });
    auto* help = page->findChild<QAbstractButton*>(QStringLiteral("budgetHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->toolTip(), QStringLiteral("帮助"));
    help->click();
    waitUntil([this] { return !urlLauncher->launched.empty(); });
    ASSERT_EQ(urlLauncher->launched.size(), 1u);
    // One launch and a web address are required, but not a particular page, so the help text can
    // move without breaking the test.
    EXPECT_TRUE(urlLauncher->launched[0].toString().startsWith(QStringLiteral("https://")));
}

// The budget screen as read at the window sizes users meet (this fixture
// runs a second time at scale 2): every figure of a card in one form, two
// decimals, and the ring's amount whole inside its hole, long ones too.
class BudgetLooksTest : public BudgetManagePageTest {};


TEST_F(BudgetLooksTest, FiguresKeepTheirCentsAndTheRingAmountFitsItsHole) {
    // The first pattern picks each number out of the summary, with or without decimals; the second
    // demands exactly two. A figure printed as 5473.4 is found by the first and rejected by the
    // second.
    const QRegularExpression number(QStringLiteral("\\d+(\\.\\d+)?"));
    const QRegularExpression cents(QStringLiteral("^\\d+\\.\\d\\d$"));
    struct Case {
        double limit, used;
        const char* amount;
        int month;  // each case a month of its own, so none starts from another's figures
    };
    // The amounts left are 5473.40 - 2733.40 = 2740.00 and 1234567.89 - 0.5 = 1234567.39. The
    // second is the long one that puts the ring's width to the test.
    for (const Case& c : {Case{5473.40, 2733.40, "2740.00", 5}, Case{1234567.89, 0.5, "1234567.39", 4}}) {
        for (const QSize size : {QSize(1200, 700), QSize(960, 600)}) {
            for (const bool dark : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2x%3 %4").arg(c.amount).arg(size.width()).arg(size.height()).arg(dark)
                                 .toStdString());
                ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
                makeWindow(size);
                // The month's one bill is what the total's use counts, read
                // from the server's answer and from the ledger alike.
                Json bills = mayBills();
                // The stock May bill is adjusted to the case's amount and month, so the ledger and
                // the budget's own figure give the same use.
                bills[0]["money"] = c.used;
                bills[0]["time"] = shanghaiMs(2024, c.month, 12) / 1000;
                const std::string period = "2024," + std::to_string(c.month);
                server->replyJson(QStringLiteral("/budget/list"),
                                  statAnswer(Json::array({budgetJson(7, 1, std::nullopt, c.limit, c.used, period.c_str())}),
                                             bills));
                clock.advance(86'400'001);
                BudgetManagePage* page = open(2024, c.month);
                // The card shown once the answer is in (a replaced one may
                // linger until deleted).
                FullBudgetWidget* card = nullptr;
                // The page may first show stored figures, so the wait asks for this case's limit
                // and use before it looks up the card. If they never come, card stays null and the
                // ASSERT stops the test.
                waitFor([&] {
                    const UserBudget* total = page->budgetSet().getFullBudget();
                    if (!total || total->money != c.limit || budget_math::totalUsed(*total) != c.used) return false;
                    runDeferred();
                    card = page->findChild<FullBudgetWidget*>();
                    return card && card->isVisible();
                });
                ASSERT_NE(card, nullptr);
                HomeBudgetGauge* gauge = card->gauge();
                EXPECT_EQ(gauge->amountText(), QString::fromLatin1(c.amount));
                QStringList figures{gauge->amountText()};
                for (auto it = number.globalMatch(card->summaryText()); it.hasNext();) figures << it.next().captured();
                for (const QString& figure : figures) EXPECT_TRUE(cents.match(figure).hasMatch()) << figure.toStdString();
                // The text has to stay one stroke width away from both sides of the gauge. For a
                // gauge 68 wide with a stroke of 6 that means between 6 and 62.
                const QRectF box = gauge->amountBox();
                EXPECT_GE(box.left(), gauge->strokeWidth()) << "the amount runs over the ring";
                EXPECT_LE(box.right(), gauge->width() - gauge->strokeWidth()) << "the amount runs over the ring";
                // The pixel ratio is part of the name so that the pictures of a run at scale 2 do
                // not overwrite those at scale 1.
                screen_check::keep(screen_check::shot(window->window()), QStringLiteral("budgets"),
                                   QStringLiteral("figures_%1_%2x%3_x%4_%5").arg(c.amount).arg(size.width())
                                       .arg(size.height()).arg(window->window()->devicePixelRatioF())
                                       .arg(dark ? "dark" : "light"));
                window.reset();
            }
        }
    }
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
