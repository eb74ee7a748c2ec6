// Every sheet and page that asks the server as it opens, closed by the user
// while its request is still under way (or, for the pickers, closed by the
// pick of a stored row): the answer then arrives for a screen that is gone.
// Nothing of the screen may be touched once it went (run under the address
// sanitizer, a read of its freed memory ends the run), and what the answer
// brings is still stored where the screen's road stores it.
#include "form_pages_fixture.h"

#include "bean/Card.h"
#include "core/KV.h"
#include "database/BookDao.h"
#include "database/CategoryDao.h"
#include "support/CategoryAnswers.h"
#include "ui/account/LoginRecordManagePage.h"
#include "ui/asset/debtloan/home/DebtLoanHomePage.h"
#include "ui/asset/detail/CommonAssetDetailPage.h"
#include "ui/asset/preview/AssetListPage.h"
#include "ui/asset/preview/HideAssetListPage.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/asset/submit/ChooseAssetTypeSheetWidget.h"
#include "ui/asset/submit/ChooseBankSheetWidget.h"
#include "ui/bill/list/BillListByTransfeeSheet.h"
#include "ui/bill/list/BillListByTypeSheet.h"
#include "ui/book/detail/BookDetailPage.h"
#include "ui/book/invite/BookInviteCodeSheet.h"
#include "ui/book/list/BookListPage.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/book/type/ChooseBookCoverSheet.h"
#include "ui/book/type/ChooseBookTypeSheet.h"
#include "ui/card/list/CardManage.h"
#include "ui/category/CategoryManagePage.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "ui/currency/CurrencyListSheets.h"
#include "ui/currency/CurrencyManagePage.h"
#include "ui/currency/CurrencyManagePresenter.h"
#include "ui/import/ImportList.h"
#include "ui/import/ImportPlatformListSheet.h"
#include "ui/statistics/BillStatPage.h"
#include "ui/statistics/drilldown/StatBillListSheets.h"
#include "utils/functions.h"

#include <QPointer>
#include <QSqlQuery>
#include <QToolButton>

namespace closed_before_answer {

// One table drives one test: cases() describes the screens and the test body takes each row
// through the same steps. The window and the fake server are shared by the rows, so a row must end
// with no sheet open and the home page on top, or the next one starts from a wrong state.
class ClosedBeforeAnswerTest : public FormPagesTest {
protected:
    // One screen: the request it sends as it opens and the answer the
    // server gives, how a user opens it, how the user leaves it (none: its
    // close button, or the back key for a page), and what the answer leaves
    // in the ledger though the screen has gone (none: the road stores
    // nothing, or only for a screen still shown).
    struct Case {
        // Goes into SCOPED_TRACE, so a failure message says which row it came from.
        const char* name;
        // The exact path the screen asks. The canned answer, the hold and the end of the hold all
        // go by it, so a wrong path shows up as a screen that never asked.
        QString path;
        Json answer;
        // Returns the widget whose destruction is watched. Null counts as a screen that did not
        // open and ends the test.
        std::function<QWidget*()> open;
        // Gets the widget that open returned. An empty function makes the test fall back to the
        // fixture's own leave().
        std::function<void(QWidget*)> leave;
        // Polled until it is true, so it must only read and must bear being called many times.
        std::function<bool()> stored;
    };

    // The envelope the answers built here share: ec 200 and the payload under data.
    static Json ok(Json data) { return Json{{"ec", 200}, {"data", std::move(data)}}; }
    template <typename T>
    static Json listOf(const QList<T>& items) {
        // Starts as an explicit array, so that an empty list is sent as an array and not as null.
        Json list = Json::array();
        for (const T& item : items) list.push_back(item.toJson());
        return ok({{"list", list}});
    }

    // The base sets up first; the window is then made once and serves all rows of the table.
    void SetUp() override {
        FormPagesTest::SetUp();
        window = std::make_unique<KitWindow>(QSize(1200, 800));
    }
    void TearDown() override {
        // An ASSERT may have left the test while an answer was still held. Letting it go and
        // waiting here means no request is left hanging when the base takes its parts down. The
        // result of the wait is dropped because the teardown goes on either way.
        server->releaseHeld();
        (void)waitForRequests();
        FormPagesTest::TearDown();
    }

    // Nothing stored and nothing fresh: every screen asks the server.
    static void emptyLedger() {
        // Rows share ids and stamps (bill 31, account 6 and the currency stamp each serve more
        // than one), so what one row left behind would satisfy the check of a later row. A table
        // name cannot be bound as an SQL parameter, hence the text built from this fixed list.
        for (const char* table : {"user_asset", "asset_type", "bank", "user_card", "user_bill", "user_book2",
                                  "book_type", "book_member", "category", "category_icon", "currency3"}) {
            QSqlQuery q(*DBProvider::db().database());
            ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))));
        }
        // The refresh stamps that some rows check must not survive from an earlier row, or the
        // screen might not ask and the check would pass on the old stamp.
        ASSERT_TRUE(KV::removeUserData(QStringLiteral("A")));
    }

    // Shows the sheet the factory makes over the window, as its caller does.
    template <typename T>
    QWidget* sheet(std::function<T*(QWidget*)> make) {
        // Filled by the lambda below when the factory runs, which keeps the concrete type that
        // showSheet's QWidget pointer loses. If the factory has not run by the return, the result
        // is null and the row fails as not opened.
        T* made = nullptr;
        showSheet(window->home(), [&](QWidget* parent) -> QWidget* { return made = make(parent); });
        runDeferred();
        return made;
    }
    // The sheet a static show() put on top.
    template <typename T>
    T* topSheet() const {
        // Null both when no route is open and when the top route holds no T, so a wrong sheet on
        // top fails the row at its opening.
        OverlayRoute* top = window->overlay()->topRoute();
        return top ? top->findChild<T*>() : nullptr;
    }

    // A sheet by its close button (or, without one, as a tap beside it); a
    // page by the back key.
    void leave(QWidget* screen) {
        // Being inside an overlay route is what tells a sheet from a page; a page has none and
        // goes down to the navigator.
        if (OverlayRoute* route = OverlayRoute::of(screen)) {
            // The button is looked for in the whole route, not only inside the given widget.
            // isVisibleTo asks whether the button would show once the route does, so a sheet that
            // hides its close button is closed through its route instead.
            auto* close = route->findChild<QToolButton*>(QStringLiteral("sheetClose"));
            if (close && close->isVisibleTo(route))
                click(close);
            else
                route->close();
            return;
        }
        // pop() has to report success: a refused pop would leave the page alive, and the wait for
        // its destruction would only fail later and less clearly.
        ASSERT_TRUE(window->navigator()->pop());
    }

    // Takes in 5 March, the day of marchBill(), so the answered bill lies inside the period the
    // sheets ask for.
    static DateFilter march() {
        DateFilter f;
        f.setMonthFilter(2026, 3, false);
        return f;
    }
    static BookFilter bookSeven() { return BookFilter(Book(kBook, QStringLiteral("A"))); }
    // A synchronised spending of A in book 7 on 5 March 2026.
    static Bill marchBill(qint64 id) {
        Bill b = bill(id, Bill::TYPE_SPEND, 20);
        // Replaces the time set by bill(). The same second builds the filter of the row for a
        // single day, so the bill fits both the month and the day.
        b.time = secAt(2026, 3, 5);
        return b;
    }
    // A spending category of A in book 7.
    static Category categoryOfA(qint64 id) { return categoryOf(id, "分类", 0, id, kBook, "A"); }
    // One member by default; the book settings and category management rows pass 2 to open their
    // page on a shared book.
    static Book bookOfA(qint64 id, qint64 members = 1) {
        Book b(id, QStringLiteral("A"));
        b.name = QStringLiteral("账本%1").arg(id);
        b.membercount = members;
        return b;
    }
    static Json bookList(const QList<qint64>& ids) {
        Json list = Json::array();
        for (qint64 id : ids) {
            Json j = bookOfA(id).toJson();
            // Each book names A as its member under the book's own id: for id 9 the array holds
            // one object with id A and bookid 9.
            j["members"] = Json::array({{{"id", "A"}, {"bookid", id}}});
            list.push_back(j);
        }
        return ok({{"list", list}});
    }
    // A detail answer that carries its account too.
    static Json withAccount(Json answer, const Asset& account) {
        // The answer came in by value, so the account goes into a copy and the bills answer shared
        // with the other rows stays without one. It needs data to be an object already, as ok()
        // makes it here.
        answer["data"]["asset"] = account.toJson();
        return answer;
    }
    // An account with the hidden status, the kind the hidden accounts page is opened for.
    static Asset hidden(qint64 id) {
        Asset a = account(id, 80);
        a.status = Asset::STATUS_HIDDEN;
        return a;
    }
    static bool hasBill(qint64 id) { return storedBill(id).has_value(); }
    // For answers judged by their refresh stamp and not by a stored row: it holds while the stamp
    // has not expired under the limit given here. As the user's data was cleared before the row, a
    // fresh stamp comes from this row's own request.
    static bool fresh(const QString& stamp) { return !functions::isExpired(stamp, 3'600'000); }

    // Only builds the table. The lambdas run later, row by row, after emptyLedger(); that is why
    // accounts are stored inside open and not here, where the first clearing would delete them.
    // They capture this, so the table must not outlive the fixture.
    std::vector<Case> cases() {
        // Account 6 is in the answer only, so finding it later proves the answer was stored.
        // Account 3 is the one the picker rows store beforehand, with 500 where the answer says
        // 999.
        const Json accounts = listOf(QList<Asset>{account(3, 999), account(6, 60)});
        const Json bills = listOf(QList<Bill>{marchBill(31)});
        // Category 41 comes in both category answers and is what the category bill sheet is opened
        // for. The category picker is told to leave 41 out, and the checks look for 42, which only
        // the answers bring.
        const Category food = categoryOfA(41);
        return {
            // The pickers.
            {"account picker, closed", QStringLiteral("/asset/list"), accounts,
             [this] {
                 // One stored account: the picker asks the server as it opens.
                 store(account(3, 500));
                 ChooseAssetSheetWidget::show(window->home(), [](std::optional<Asset>) {},
                                              {.canChooseNull = true, .assetType = Asset::TYPE_FUNDS});
                 return topSheet<ChooseAssetSheetWidget>();
             },
             {}, [] { return storedAsset(6).has_value(); }},
            {"account picker, a stored account picked", QStringLiteral("/asset/list"), accounts,
             [this] {
                 // Gives the picker a row to click while the server's answer is still held.
                 store(account(3, 500));
                 // The caller closes the picker in its choice callback.
                 auto route = std::make_shared<QPointer<OverlayRoute>>();
                 *route = ChooseAssetSheetWidget::show(window->home(), [route](std::optional<Asset>) {
                     // The callback has to exist before show() returns the route it must close, so
                     // both share a pointer that is filled in afterwards. The inner QPointer turns
                     // null if the route is destroyed first, and then nothing is closed.
                     if (*route) (*route)->close();
                 });
                 return topSheet<ChooseAssetSheetWidget>();
             },
             [this](QWidget* picker) {
                 QWidget* row = nullptr;
                 // The stored row may appear only after the sheet is up, so the search is repeated
                 // until it succeeds; the condition also leaves the found widget in row for the
                 // click.
                 ASSERT_TRUE(waitUntil([&] { return (row = picker->findChild<QWidget*>("chooseAssetRow")); }));
                 click(row);
             },
             [] { return storedAsset(6).has_value(); }},
            {"category picker, closed", QStringLiteral("/category/listv2"),
             categoryListAnswer({food, categoryOfA(42)}),
             [this] {
                 // No stored category of the book: the picker asks the server.
                 ChooseCategorySheetWidget::show(window->home(), QStringLiteral("选择分类"), kBook, 2, 0,
                                                 [](const Category&, const std::optional<Book>&) {},
                                                 {.excludeIds = {41}});
                 return topSheet<ChooseCategorySheetWidget>();
             },
             {}, [] { return CategoryDao().findById(Json(42)).has_value(); }},
            // The other sheets that load their rows.
            {"bank picker", QStringLiteral("/asset/banklist"),
             ok({{"list", Json::array({Json{{"name", "招商银行"}, {"icon", ""}, {"c", "#cc0000"}}})}}),
             [this] {
                 return sheet<ChooseBankSheetWidget>([](QWidget* parent) {
                     return new ChooseBankSheetWidget(QString(), std::nullopt, [](const Bank&) {}, parent);
                 });
             },
             {}, [] { return fresh(QString::fromLatin1(ChooseBankSheetWidget::kRefreshKey)); }},
            {"account kinds", QStringLiteral("/asset/typelist"),
             ok({{"list", Json::array({Json{{"name", "现金"},
                                            {"type", {{"name", "现金"}, {"type", 1}, {"stype", 11}, {"icon", ""}}}}})}}),
             [this] {
                 ChooseAssetTypeSheetWidget::show(window->home(), [](const AssetType&, const std::optional<Bank>&) {});
                 return topSheet<ChooseAssetTypeSheetWidget>();
             },
             {}, [] { return fresh(QString::fromLatin1(ChooseAssetTypeSheetWidget::kRefreshKey)); }},
            {"book picker", QStringLiteral("/book/list"), bookList({kBook, 9}),
             [this] {
                 // The answer lists kBook and 9. The check asks for 9, since kBook is already
                 // known to the picker as its argument.
                 ChooseBookSheet::show(window->home(), 1, kBook, [](const Book&) {});
                 return topSheet<ChooseBookSheet>();
             },
             {}, [] { return BookDao().findById(Json(9)).has_value(); }},
            {"book covers", QStringLiteral("/settings/headimages"), ok({{"list", Json::array({"b.png"})}}),
             [this] {
                 return sheet<ChooseBookCoverSheet>([](QWidget* parent) {
                     return new ChooseBookCoverSheet([](const QString&) {}, {}, parent);
                 });
             },
             {}, [] { return fresh(QString::fromLatin1(ChooseBookCoverSheet::kRefreshKey)); }},
            {"book kinds", QStringLiteral("/book/typeList"),
             ok({{"list", Json::array({{{"type", 3}, {"name", "旅行"}, {"desc", "出行"}}})}}),
             [this] {
                 return sheet<ChooseBookTypeSheet>([](QWidget* parent) {
                     return new ChooseBookTypeSheet(QStringLiteral("账本类型"), [](const BookType&) {}, parent);
                 });
             },
             {}, [] { return fresh(QString::fromLatin1(ChooseBookTypeSheet::kRefreshKey)); }},
            {"bills of a type", QStringLiteral("/bill/listbytype"), bills,
             [this] {
                 // The sheet asks for refunds while the canned bill is a spending. That does not
                 // matter here: the check is only that bill 31 reaches the ledger.
                 return sheet<BillListByTypeSheet>([](QWidget* parent) {
                     return new BillListByTypeSheet(QStringLiteral("退款"), Bill::TYPE_REFUND, march(), bookSeven(),
                                                    std::nullopt, parent);
                 });
             },
             {}, [] { return hasBill(31); }},
            {"bills with a fee", QStringLiteral("/bill/listbyfee"), bills,
             [this] {
                 return sheet<BillListByTransfeeSheet>([](QWidget* parent) {
                     return new BillListByTransfeeSheet(march(), bookSeven(), std::nullopt, true, parent);
                 });
             },
             {}, [] { return hasBill(31); }},
            {"bills of a category", QStringLiteral("/bill/listbycate"), bills,
             [this, food] {
                 // food is copied into both lambdas because the local in cases() is gone by the
                 // time the row is opened.
                 return sheet<BillListByCategorySheet>([food](QWidget* parent) {
                     return new BillListByCategorySheet(QStringLiteral("餐饮"), march(), std::nullopt, std::nullopt,
                                                        food, false, parent);
                 });
             },
             {}, [] { return hasBill(31); }},
            {"bills of a day", QStringLiteral("/bill/listbydayv2"), bills,
             [this] {
                 // Built from the same second as marchBill(), so the answered bill belongs to the
                 // day asked for.
                 DateFilter day;
                 day.setSingleDayFilter(secAt(2026, 3, 5));
                 return sheet<BillListByDay>([day](QWidget* parent) {
                     return new BillListByDay(QStringLiteral("3月5日"), day, bookSeven(), std::nullopt, parent);
                 });
             },
             {}, [] { return hasBill(31); }},
            {"bills of a member", QStringLiteral("/bill/listbymember"), bills,
             [this] {
                 return sheet<BillListByMemberSheet>([](QWidget* parent) {
                     return new BillListByMemberSheet(QStringLiteral("A"), march(), bookSeven(), std::nullopt,
                                                      QStringLiteral("A"), parent);
                 });
             },
             {}, [] { return hasBill(31); }},
            {"currencies", QStringLiteral("/currency/listv2"), listOf(QList<Currency>{currency("USD")}),
             [this] {
                 ChooseCurrencyListSheet::show(window->home(), QStringLiteral("选择币种"), [](const Currency&) {});
                 return topSheet<ChooseCurrencyListSheet>();
             },
             {}, [] { return fresh(CurrencyManagePresenterImpl::stampKey()); }},
            {"import platforms", QStringLiteral("/import/platforms"), ok({{"list", Json::array()}}),
             [this] {
                 // This row ends after open, which leaves both leave and stored empty: the sheet
                 // goes by its close button, and only its clean disappearance is checked.
                 return sheet<ImportPlatformListSheet>([](QWidget* parent) {
                     return new ImportPlatformListSheet(QStringLiteral("选择平台"), [](const ImportPlatform&) {}, parent);
                 });
             }},
            {"invitation code", QStringLiteral("/book/invitecode"), ok({{"v", "80421736"}}),
             [this] {
                 return sheet<BookInviteCodeSheet>([](QWidget* parent) { return new BookInviteCodeSheet(kBook, parent); });
             }},
            // The pages.
            {"account list", QStringLiteral("/asset/list"), accounts,
             [this] { return push(new AssetListPage()); }, {}, [] { return storedAsset(6).has_value(); }},
            {"hidden accounts", QStringLiteral("/asset/list"), listOf(QList<Asset>{hidden(8)}),
             [this] { return push(new HideAssetListPage()); }, {}, [] { return storedAsset(8).has_value(); }},
            {"debts and loans", QStringLiteral("/asset/listloan"),
             listOf(QList<Asset>{debt(9, Asset::STYPE_BORROWED, -50, -50, 0)}),
             [this] { return push(new DebtLoanHomePage(Asset::STYPE_BORROWED, 0)); }, {},
             [] { return storedAsset(9).has_value(); }},
            {"account detail", QStringLiteral("/bill/listbyasset"), withAccount(bills, account(3, 777)),
             [this] {
                 // The stored balance is 500 and the answer says 777, so reading 777 afterwards
                 // shows the account was overwritten and not merely still there. The row also
                 // wants bill 31, so both parts of the answer must be stored.
                 store(account(3, 500));
                 return push(new CommonAssetDetailPage(account(3, 500)));
             },
             {}, [] { return hasBill(31) && storedAsset(3) && storedAsset(3)->money == 777; }},
            {"card notebook", QStringLiteral("/usercard/mycards"),
             listOf(QList<Card>{Card(2, QStringLiteral("A"), 0, QStringLiteral("6222"), QStringLiteral("招商银行"),
                                     QString(), QString())}),
             [this] { return push(new CardManage()); }, {},
             [] { return CardDao().findById(Json(2)).has_value(); }},
            {"login records", QStringLiteral("/account/loginrecords2"), ok({{"list", Json::array()}}),
             [this] { return push(new LoginRecordManagePage()); }},
            {"book list", QStringLiteral("/book/list"), bookList({kBook, 9}),
             [this] { return push(new BookListPage(1)); }, {}, [] { return BookDao().findById(Json(9)).has_value(); }},
            {"book settings", QStringLiteral("/book/members"),
             ok({{"list", Json::array({{{"id", "A"}, {"bookid", kBook}}, {{"id", "C"}, {"bookid", kBook}}})}}),
             [this] { return push(new BookDetailPage(bookOfA(kBook, 2))); }, {},
             [] { return BookMemberDao().listByBook(kBook).size() == 2; }},
            {"category management", QStringLiteral("/category/listv2"), categoryListAnswer({food, categoryOfA(42)}),
             [this] { return push(new CategoryManagePage(0, bookOfA(kBook, 2))); }, {},
             [] { return CategoryDao().findById(Json(42)).has_value(); }},
            {"category form's icons", QStringLiteral("/category/iconlist"), ok({{"list", Json::array()}}),
             [this] { return push(new CategorySubmitPage({.bookId = kBook})); }, {},
             [] { return fresh(CategorySubmitPage::kIconRefreshKey); }},
            {"currency management", QStringLiteral("/currency/listv2"), listOf(QList<Currency>{currency("USD")}),
             [this] { return push(new CurrencyManagePage()); }, {},
             [] { return fresh(CurrencyManagePresenterImpl::stampKey()); }},
            {"import records", QStringLiteral("/import/packs"), ok({{"list", Json::array()}}),
             [this] { return push(new ImportList()); }},
            {"statistics", QStringLiteral("/stat/full2"),
             ok({{"totalspend", 20}, {"totalincome", 0}, {"catebills", Json::array()}}),
             [this] { return push(new BillStatPage(2026, 3)); }},
        };
    }

    // The code serves as symbol, name and sign alike, so USD gives three equal texts.
    static Currency currency(const char* code) {
        Currency c;
        c.symbol = QString::fromLatin1(code);
        c.name = c.symbol;
        c.sign = c.symbol;
        c.baseprice = 7.2;
        c.pricetime = 1765000000;
        return c;
    }
};

TEST_F(ClosedBeforeAnswerTest, AScreenClosedWhileItsRequestWaitsIsNotTouchedAndItsAnswerIsStillStored) {
    // An ASSERT in the body ends the whole test and skips the rows that follow, while a failed
    // EXPECT lets the next row run. ASSERT is therefore used where going on with this row would
    // make no sense.
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Must come before open, which may store rows of its own for the screen to show.
        emptyLedger();
        server->clearRequests();
        // The answer and the hold are in place before the screen opens, because the request goes
        // out during the opening; set any later, the answer could arrive while the screen still
        // lives.
        server->replyJson(c.path, c.answer);
        server->holdReplies(c.path);
        // Turns null when the widget is destroyed, which lets the test watch for the end of the
        // screen without touching it.
        QPointer<QWidget> screen(c.open());
        ASSERT_FALSE(screen.isNull()) << "the screen did not open";
        // Without this wait the screen could be closed before its request reached the server, and
        // no answer would arrive for a screen that is gone.
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() > 0; })) << "the screen did not ask the server";

        // A row's own way out goes first, such as picking a stored account; the others take the
        // fixture's close button or back key.
        if (c.leave)
            c.leave(screen);
        else
            leave(screen);
        // Closing may only schedule the deletion. The answer stays held until the widget is really
        // destroyed, otherwise it would find a living screen and prove nothing.
        ASSERT_TRUE(waitUntil([&] { return screen.isNull(); })) << "the screen stayed after it was closed";

        // The hold ends before the waiting answers go out, so that a further request to the same
        // path is answered at once and not caught with nobody left to release it.
        server->stopHolding(c.path);
        server->releaseHeld();
        ASSERT_TRUE(waitForRequests());
        // Lets work queued by the answer run now, within this row; a callback that still reaches
        // for the dead screen would do so here.
        runDeferred();
        // Storing may finish after the request itself, so the check is repeated for a while. Rows
        // without a check only have to get this far unharmed.
        if (c.stored) {
            EXPECT_TRUE(waitUntil(c.stored)) << "the answer was dropped with the screen";
        }
        // The late answer must not bring up a sheet or move to another page. This is also the
        // state the next row starts from.
        EXPECT_EQ(window->overlay()->routeCount(), 0);
        EXPECT_EQ(window->navigator()->currentPage(), window->home());
    }
}

}  // namespace closed_before_answer
