// Every road by which a server answer about cards, accounts, books, book
// members, an import decision or a book clearing reaches the
// ledger, against what may happen while its request is under way: another
// user signs in, or the account is erased. Another user's rows are stored
// throughout. The answer is stored only while the user who asked is signed
// in, and then replaces only that user's rows of what it lists; nothing is
// written for whoever came next, nothing of theirs is removed or stamped
// fresh, and no screen shows or tells them of the answer. A deletion the
// server made removes the asking user's row only.
//
// And a list whose request left before an action of the user's that the
// server took first (a hide or show, a debt finished, a deletion, an edit,
// a new order, a new record) keeps the record as the action left it, in the
// ledger and on the screen, while the rest of the list is stored.
#include "form_pages_fixture.h"

#include "bean/Card.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "database/BookDao.h"
#include "database/CategoryDao.h"
#include "database/KVDao.h"
#include "support/ConfirmCode.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/asset/AssetHelper.h"
#include "ui/asset/debtloan/detail/DebtAssetDetailPage.h"
#include "ui/asset/debtloan/home/DebtLoanHomePresenter.h"
#include "ui/asset/debtloan/submit/SubmitLoanPresenter.h"
#include "ui/asset/detail/CommonAssetDetailPage.h"
#include "ui/asset/preview/AssetListPage.h"
#include "ui/asset/preview/AssetSortPage.h"
#include "ui/asset/preview/HideAssetListPage.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/asset/submit/SubmitAssetCommonWidget.h"
#include "ui/book/clear/ClearBookPage.h"
#include "ui/book/delete/DeleteBookPage.h"
#include "ui/book/detail/BookDetailPage.h"
#include "ui/book/detail/BookMemberPresenterImpl.h"
#include "ui/book/join/JoinBookPage.h"
#include "ui/book/list/BookListPage.h"
#include "ui/book/list/BookListPresenterImpl.h"
#include "ui/book/member/BookMemberItemWidget.h"
#include "ui/book/submit/BookSubmitPage.h"
#include "ui/card/list/CardManageContract.h"
#include "ui/card/submit/SubmitCardContract.h"
#include "ui/import/ImportPreviewPage.h"
#include "utils/functions.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// The id of B's only seeded book. It differs from every book id the answers carry (7, 9, 10, 12,
// 17, 18, 31, 41), so a change to row 28 can't be the answer's own record.
constexpr qint64 kBookOfB = 28;

// What the presenters hand to their screens.
class ShownRecords : public ICardManageView,
                     public SubmitCardView,
                     public DebtLoanHomeView,
                     public BookListView,
                     public BookMemberView,
                     public SubmitLoanView {
public:
    void onGetList(bool) override {}
    void onSubmit(bool) override {}
    void onDelete() override {}
    bool isEmptyList() const override { return true; }
    void onSubmitFinished(bool) override {}
    // Keeps two views of what was handed over: ids grows with every list, while last and lastNames
    // are emptied first and hold the latest list only. A balance is overwritten per record and
    // stays when a later list leaves the record out.
    void _updateList(const QList<Asset>& records) override {
        last.clear();
        lastNames.clear();
        for (const Asset& a : records) {
            ids.insert(a.assetId);
            last.insert(a.assetId);
            lastNames.insert(a.name.value_or(QString()));
            balances[a.assetId] = a.money;
        }
    }
    // Books share ids and last with the debt lists, so a list of one kind replaces the other's
    // entries in last. A road or race that reads last should therefore bring only one of the two
    // kinds to this view.
    void onGetList(const QList<Book>& list, bool) override {
        last.clear();
        for (const Book& b : list) {
            ids.insert(b.bookId);
            last.insert(b.bookId);
        }
    }
    // Member ids pile up over every answer and are emptied only when a test assigns a new
    // ShownRecords to the view.
    void onGetMembers(const QList<BookMember>& members) override {
        for (const BookMember& m : members) names.insert(m.id);
    }

    // Every record handed over, and those of the last list.
    QSet<qint64> ids;
    // Empty both before the first list and after an empty one, so the absence of an id here
    // doesn't prove that a list came. The races pair such a check with the list's shows, which
    // needs a record only the answer brings.
    QSet<qint64> last;
    QSet<QString> lastNames;
    QSet<QString> names;
    // The balance each record was last handed over with.
    QHash<qint64, double> balances;
};

// Wraps data in the envelope of a successful answer, with ec 200. Road and Race keep the whole
// envelope, so code that adds to an answer has to go through "data" first.
Json ok(Json data) { return Json{{"ec", 200}, {"data", std::move(data)}}; }

template <typename T>
Json listOf(const QList<T>& items) {
    // Starts as an explicit array, so an empty list is sent as [] and not as null.
    Json list = Json::array();
    for (const T& item : items) list.push_back(item.toJson());
    return list;
}

// Holds one table of roads and one of races, both driven by the tests below. Starting a road notes
// its page or presenter in a field such as cards or assets, and the road's shows reads that field
// later. The ledger is judged by text snapshots taken before and after the answer, so a new road
// needs no comparison code of its own.
class RecordAnswerRoadsTest : public FormPagesTest {
protected:
    // One road: the request it sends, the answer the server gives, how a
    // user starts it, and what it writes beside the ledger.
    struct Road {
        // Also the key roadNamed() looks a road up by. The first match wins, so names must stay
        // unique, and renaming a road means changing the races and cases that ask for it.
        const char* name;
        // The one path whose reply the tests hold back. Whatever else the road requests on its way
        // must be answered at once, or the wait for exactly one held reply doesn't come out right.
        QString path;
        Json answer;
        // Starts the road as its screen does; gives whether it has ended.
        std::function<std::function<bool()>()> start;
        // The freshness stamps the road writes.
        QStringList stamps;
        // Whether a screen shows what only the answer brings (none: the
        // road shows nothing of it).
        std::function<bool()> shows;
        // The asking user's rows ("table|key") that the answer does not
        // cover, which stay as they are.
        QStringList untouched;
    };

    // Held replies are let go first, as the requests waiting for them couldn't end otherwise. The
    // presenters are destroyed only after that, because a task still under way works on its
    // presenter.
    void TearDown() override {
        server->releaseHeld();
        (void)waitForRequests();
        presenters.clear();
        FormPagesTest::TearDown();
    }

    // The creation time is derived from the id, so card(1, ...) has 1700000001 each time it is
    // built. Two cards built with the same arguments are equal, which keeps the snapshots free of
    // differences due to the time of the run.
    static Card card(qint64 id, const char* user, const char* number) {
        Card c(id, QString::fromLatin1(user), 0, QString::fromLatin1(number), QStringLiteral("招商银行"), {}, {});
        c.createtime = 1700000000 + id;
        return c;
    }
    // Takes the fixture's account and sets its owner and status. Rows of A and B thus differ in
    // id, owner and balance but are of the same kind, and only the user can tell them apart.
    static Asset accountOf(qint64 id, const char* user, double money, qint64 status = Asset::STATUS_SHOWN) {
        Asset a = account(id, money);
        a.userid = QString::fromLatin1(user);
        a.status = status;
        return a;
    }
    static Asset lent(qint64 id, const char* user) {
        Asset a = debt(id, Asset::STYPE_LENT, 300, 300, 0);
        a.userid = QString::fromLatin1(user);
        return a;
    }
    // visible is 1 for a shown book and 0 for a hidden one. The name follows from the id, so book
    // 9 is called 账本9.
    static Book bookOf(qint64 id, const char* user, qint64 visible = 1) {
        Book b(id, QString::fromLatin1(user));
        b.name = QStringLiteral("账本%1").arg(id);
        b.visible = visible;
        return b;
    }
    // Gives the book as the server sends it, with its owner and C as members. With C as the owner,
    // as for book 31, the members array names C twice.
    static Json bookJson(qint64 id, const char* owner) {
        Json j = bookOf(id, owner).toJson();
        j["members"] = Json::array({{{"id", owner}, {"bookid", id}}, {{"id", "C"}, {"bookid", id}}});
        return j;
    }
    // The name is built from the id: 901 gives 分类901. The import preview road relies on this,
    // since its pack announces a new category by that very name.
    static Category categoryOf(qint64 id, const char* user) {
        Category c(QStringLiteral("分类%1").arg(id), 0);
        c.id = id;
        c.userid = QString::fromLatin1(user);
        c.bookId = kBook;
        return c;
    }
    // A synchronised spending of the user in book 7 on 5 March 2026.
    static Bill billOf(qint64 id, const char* user) {
        // The day matters to the clearing road, which picks 1 to 31 March. Both A's bill 11 and
        // B's bill 26 fall inside that range, so only the owner can decide which of them goes.
        Bill b = bill(id, Bill::TYPE_SPEND, 20);
        b.userid = QString::fromLatin1(user);
        b.time = secAt(2026, 3, 5);
        return b;
    }

    // Signs the user in without a login's announcements, so screens keep
    // what they asked for.
    static void signInAs(const char* id) {
        AccountManager::onLogout();
        loginAs(QString::fromLatin1(id));
    }

    // A's card, accounts (shown, hidden, a loan), books (shown and hidden)
    // and a bill of book 7; B's of each kind, with a bill of B in book 7, a
    // member of B's book, a category and a log entry.
    static void seed() {
        // Empties the tables for all users, as the cases follow one another on one database and a
        // row left by the last case would count as this one's. The same seven tables are read by
        // ledger(); a table added to one list belongs in the other too.
        for (const char* table : {"user_card", "user_asset", "user_book2", "book_member", "category", "user_log",
                                  "user_bill"}) {
            QSqlQuery q(*DBProvider::db().database());
            ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))));
        }
        // Stored out of order, so that a new order shows.
        Card first = card(1, "A", "1111");
        // Only one card of A is seeded, so saving an order can't move it past another. Its stored
        // sort of 5 is what the saved order replaces; without that the ledger could come out the
        // same and the road would seem to have stored nothing.
        first.sort = 5;
        Asset funds = accountOf(3, "A", 500);
        funds.sort = 5;
        ASSERT_TRUE(CardDao().saveAll({first, card(21, "B", "2121")}));
        // B's 23, 24 and 25 mirror A's 3, 4 and 5: a shown account, a hidden one and a loan. Code
        // that replaces stored rows by kind without looking at the user would therefore remove a
        // row of B and be noticed.
        ASSERT_TRUE(AssetDao().saveAll({funds, accountOf(4, "A", 40, Asset::STATUS_HIDDEN),
                                        lent(5, "A"), accountOf(23, "B", 230),
                                        accountOf(24, "B", 240, Asset::STATUS_HIDDEN), lent(25, "B")}));
        // Book 17 is hidden, so it lies outside the list of shown books and must outlive that
        // list's answer. It is also the book that the race about showing a book starts from.
        ASSERT_TRUE(BookDao().saveAll({bookOf(kBook, "A"), bookOf(17, "A", 0), bookOf(kBookOfB, "B")}));
        ASSERT_TRUE(BookMemberDao().saveAll({BookMember(QStringLiteral("B"), kBookOfB)}, kBookOfB));
        ASSERT_TRUE(CategoryDao().saveAll({categoryOf(61, "B")}));
        ASSERT_TRUE(BillDao().saveAll({billOf(11, "A"), billOf(26, "B")}));
        UserLog log;
        log.logid = 1;
        log.userid = QStringLiteral("B");
        log.time = 1;
        log.message = QStringLiteral("B's own");
        ASSERT_TRUE(UserLogDao().insert(log));
    }

    // Every row of the tables the roads write, as "table|key|cells...".
    static QStringList ledger(const QString& onlyUser = QString()) {
        // Each table comes with the condition that picks one user's rows. A book may belong to a
        // user as owner or as member, as C's book 41 does to A through memberid, so that condition
        // has two placeholders.
        const std::pair<const char*, const char*> tables[] = {
            {"user_card", "userid=?"}, {"user_asset", "userid=?"}, {"user_book2", "(userid=? OR memberid=?)"},
            {"book_member", "id=?"},   {"category", "userid=?"},   {"user_log", "userid=?"},
            {"user_bill", "userid=?"},
        };
        QStringList rows;
        for (const auto& [table, byUser] : tables) {
            QSqlQuery q(*DBProvider::db().database());
            QString sql = QStringLiteral("SELECT * FROM %1").arg(QString::fromLatin1(table));
            if (!onlyUser.isEmpty()) sql += QStringLiteral(" WHERE ") + QString::fromLatin1(byUser);
            // Sorting by the first column puts the rows in the same order each time. Without it,
            // two snapshots of the same data might differ in order alone, and the check that the
            // answer changed the ledger could pass for nothing.
            EXPECT_TRUE(q.prepare(sql + QStringLiteral(" ORDER BY 1")));
            // Binds the user once per question mark in the condition: twice for user_book2, once
            // for each of the other tables. The count is taken from the text, so a condition may
            // change without this line changing.
            if (!onlyUser.isEmpty())
                for (int i = 0; i < QString::fromLatin1(byUser).count(QLatin1Char('?')); ++i) q.addBindValue(onlyUser);
            EXPECT_TRUE(q.exec());
            while (q.next()) {
                // A row becomes text such as "user_asset|3|...", with the table before the cells
                // and the first column right behind it. NULL and an empty text both turn into an
                // empty cell, so a change from one to the other isn't visible here.
                QStringList values{QString::fromLatin1(table)};
                for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
                rows << values.join(QLatin1Char('|'));
            }
        }
        return rows;
    }
    static QString rowOf(const QStringList& rows, const QString& key) {
        for (const QString& r : rows)
            if (r.startsWith(key + QLatin1Char('|'))) return r;
        return QStringLiteral("<none>");
    }
    // Compares whole row texts, so a row with one changed cell counts as missing. With (after,
    // ofB) it finds rows of B that were lost or altered; with (before, after) it finds rows that
    // were written, and says nothing of removed ones.
    static QStringList missingFrom(const QStringList& rows, const QStringList& wanted) {
        QStringList out;
        for (const QString& r : wanted)
            if (!rows.contains(r)) out << r;
        return out;
    }

    template <typename T>
    T* pushed(T* page) {
        // Returns the page now on top of the navigator rather than the argument, so the result is
        // null when something other than a T is there. Callers that go on to wait put it into a
        // QPointer, as the page may close in the meantime.
        push(page);
        return qobject_cast<T*>(window->navigator()->currentPage());
    }
    template <typename P>
    P* keep(P* presenter) {
        // Takes ownership: the presenter lives until presenters is cleared at the end of the case,
        // after its answer has been handled. The pointer is returned so that a call can be chained
        // on it.
        presenters.emplace_back(presenter);
        return presenter;
    }

    // Builds a new table on each call and sends nothing by itself; requests leave only when a
    // start is called. Entries follow the field order of Road, and those cut off at the end stay
    // empty: no stamps, no shows, no untouched rows.
    std::vector<Road> roads() {
        // Account 3 comes back at 1000 instead of the seeded 500, and account 6 is stored nowhere.
        // So 3 tells whether a known row is updated, and 6 whether a new one is added and shown.
        const Json assetAnswer = ok({{"list", listOf(QList<Asset>{accountOf(3, "A", 1000), accountOf(6, "A", 60)})}});
        return {
            {"card notebook", QStringLiteral("/usercard/mycards"),
             ok({{"list", listOf(QList<Card>{card(1, "A", "9999"), card(2, "A", "2222")})}}),
             [this] {
                 auto* p = keep(new CardManagePresenterImpl(&view));
                 cards = p;
                 return ended(p->refreshByUser());
             },
             {QString::fromLatin1(CardManagePresenterImpl::kRefreshKey)},
             [this] {
                 // The presenter may be gone by the time of the check, and then nothing is shown.
                 // Card 2 is the one to look for because it isn't seeded; card 1 would be listed
                 // without any answer.
                 if (!cards) return false;
                 for (const Card& c : cards->allCards())
                     if (c.id == 2) return true;
                 return false;
             }},
            {"card order", QStringLiteral("/usercard/reorder"), ok(Json::object()),
             [this] {
                 // Marks the notebook fresh, so that refreshAuto() takes the cards from the ledger
                 // and the order's request is the only one to leave. The single card expected next
                 // is A's 1; a second one would be B's 21.
                 EXPECT_TRUE(functions::recordExpire(QString::fromLatin1(CardManagePresenterImpl::kRefreshKey)));
                 auto* p = keep(new CardManagePresenterImpl(&view));
                 EXPECT_TRUE(runTask(p->refreshAuto()));
                 EXPECT_EQ(p->shownCards().size(), 1);
                 return ended(p->saveOrders());
             }},
            {"card deletion", QStringLiteral("/usercard/delete"), ok(Json::object()),
             [this] {
                 EXPECT_TRUE(functions::recordExpire(QString::fromLatin1(CardManagePresenterImpl::kRefreshKey)));
                 auto* p = keep(new CardManagePresenterImpl(&view));
                 EXPECT_TRUE(runTask(p->refreshAuto()));
                 return ended(p->delete_(card(1, "A", "1111")));
             }},
            {"card form", QStringLiteral("/usercard/submit"), ok(card(2, "A", "2222").toJson()),
             [this] {
                 auto* p = keep(new SubmitCardPresenterImpl(&view));
                 // The card goes out with id -1 and comes back as 2, so the row to be stored takes
                 // its id from the answer and not from the form.
                 Card fresh = card(-1, "A", "2222");
                 return ended(p->startSubmit(fresh));
             }},
            {"account list", QStringLiteral("/asset/list"), assetAnswer,
             [this] {
                 // The stamp keeps the page from asking on its own as it opens. The request held
                 // is then the one refreshByUser() sends, and the test's wait for exactly one held
                 // reply holds true.
                 EXPECT_TRUE(functions::recordExpire(QString::fromLatin1(AssetListPage::kRefreshKey)));
                 auto* page = pushed(new AssetListPage());
                 assets = page;
                 return ended(page->refreshByUser());
             },
             {QString::fromLatin1(AssetListPage::kRefreshKey)},
             [this] { return assets && shownIn(assets->stat(), 6); }, {"user_asset|4"}},
            {"hidden accounts", QStringLiteral("/asset/list"),
             ok({{"list", listOf(QList<Asset>{accountOf(4, "A", 45, Asset::STATUS_HIDDEN),
                                              accountOf(8, "A", 80, Asset::STATUS_HIDDEN)})}}),
             [this] {
                 // Same order as for the account list, with the hidden page's own stamp. The
                 // answer moves account 4 from 40 to 45 and adds 8, while the shown account 3 and
                 // the loan 5 aren't covered by it and have to stay.
                 EXPECT_TRUE(functions::recordExpire(HideAssetListPage::refreshKey()));
                 auto* page = pushed(new HideAssetListPage());
                 hidden = page;
                 return ended(page->refreshByUser());
             },
             {HideAssetListPage::refreshKey()}, [this] { return hidden && shownIn(hidden->stat(), 8); },
             {"user_asset|3", "user_asset|5"}},
            {"account picker", QStringLiteral("/asset/list"), assetAnswer,
             [this] {
                 // With one account the picker asks the server as it opens.
                 ChooseAssetSheetWidget::show(window->home(), [](std::optional<Asset>) {});
                 // The sheet is looked up in the top overlay route, since show() is used here
                 // without a result. No route or no sheet leaves picker null, which the callbacks
                 // below allow for.
                 OverlayRoute* top = window->overlay()->topRoute();
                 picker = top ? top->findChild<ChooseAssetSheetWidget*>() : nullptr;
                 // The callback keeps its own guarded pointer to this sheet, because the picker
                 // field is overwritten when the road starts again. A sheet that has closed counts
                 // as ended.
                 QPointer<ChooseAssetSheetWidget> sheet(picker);
                 return std::function<bool()>([sheet] { return !sheet || !sheet->isLoading(); });
             },
             {QString::fromLatin1(ChooseAssetSheetWidget::kRefreshKey)},
             [this] {
                 if (!picker) return false;
                 for (const ChooseAssetItem& item : picker->shownList())
                     if (item.asset && item.asset->assetId == 6) return true;
                 return false;
             },
             {"user_asset|4", "user_asset|5"}},
            {"loans list", QStringLiteral("/asset/listloan"), ok({{"list", listOf(QList<Asset>{lent(5, "A"), lent(9, "A")})}}),
             [this] {
                 // The answer repeats loan 5 and adds 9, which isn't seeded, so 9 in the view
                 // shows that the answer arrived. Account 3 and the hidden account 4 are no loans
                 // and must stay as stored.
                 auto* p = keep(new DebtLoanHomePresenterImpl(&view, Asset::STYPE_LENT, 0));
                 return ended(p->loadList(true, false, 0));
             },
             {DebtLoanHomePresenterImpl::refreshKey(Asset::STYPE_LENT, 0)}, [this] { return view.ids.contains(9); },
             {"user_asset|3", "user_asset|4"}},
            {"account order", QStringLiteral("/asset/reorder"), ok(Json::object()),
             [this] {
                 QPointer<AssetSortPage> page(pushed(new AssetSortPage(Asset::TYPE_FUNDS, -1, 0)));
                 EXPECT_TRUE(waitUntil([&] { return !page || !page->assets().isEmpty(); }));
                 if (!page) return std::function<bool()>([] { return true; });
                 // A has a single shown account here, so there are no two rows to swap. The page's
                 // handler is called directly instead, and what the saved order changes is the
                 // seeded sort of 5.
                 page->onSortChanged(0, 1);
                 runDeferred();
                 click(child(page, "assetSortSave"));
                 return std::function<bool()>([page] { return !page || !page->isSaving(); });
             }},
            {"book list", QStringLiteral("/book/list"), ok({{"list", Json::array({bookJson(kBook, "A"), bookJson(9, "A")})}}),
             [this] {
                 // 1 asks for the shown books, as 0 does for the hidden ones in races(). That is
                 // why hidden book 17 is listed as untouched although the answer doesn't name it.
                 auto* p = keep(new BookListPresenterImpl(&view));
                 return ended(p->refresh(1, true));
             },
             {BookListPresenterImpl::refreshKey(1)}, [this] { return view.ids.contains(9); }, {"user_book2|17"}},
            {"book copy", QStringLiteral("/book/copy"), ok({{"v", bookOf(10, "A").toJson()}}),
             [this] {
                 // The list's own refresh reads only the ledger.
                 EXPECT_TRUE(functions::recordExpire(BookListPresenterImpl::refreshKey(1)));
                 auto* page = pushed(new BookListPage(1));
                 books = page;
                 return ended(page->_startCopyBook(bookOf(kBook, "A")));
             },
             {},
             [this] {
                 if (!books) return false;
                 for (const Book& b : books->shownBooks())
                     if (b.bookId == 10) return true;
                 return false;
             }},
            {"book members", QStringLiteral("/book/members"),
             ok({{"list", Json::array({{{"id", "A"}, {"bookid", kBook}}, {{"id", "C"}, {"bookid", kBook}}})}}),
             [this] {
                 auto* p = keep(new BookMemberPresenterImpl(&view));
                 return ended(p->getMembers(QStringLiteral("A"), kBook));
             },
             {}, [this] { return view.names.contains(QStringLiteral("C")); }},
            {"joining a book", QStringLiteral("/book/addbycode"), ok({{"v", bookJson(31, "C")}}),
             [this] {
                 // The join takes two requests. The preview is answered at once, and only the
                 // second path is held, so the page gets as far as its join button. The reply is
                 // set here because the test itself registers only the road's own path.
                 server->replyJson(QStringLiteral("/book/infobycode"), ok({{"v", bookJson(31, "C")}}));
                 QPointer<JoinBookPage> page(pushed(new JoinBookPage()));
                 QTest::keyClicks(page->codeField(), QStringLiteral("12345678"));
                 click(child(page, "joinPreviewButton"));
                 // The join button is pressed only once the preview is in, since the join follows
                 // from the previewed book. A page that closed early ends the wait too.
                 EXPECT_TRUE(waitUntil([&] { return !page || page->previewed().has_value(); }));
                 click(child(page, "joinBookButton"));
                 return std::function<bool()>([page] { return !page; });
             }},
            {"book form", QStringLiteral("/book/submit"), ok({{"v", bookOf(12, "A").toJson()}}),
             [this] {
                 // A null book opens the form for a new one. The deferred work has to run before
                 // the navigator is asked for its page, and if the form still isn't there the road
                 // reports itself ended, leaving the test to fail for want of a held request.
                 BookSubmitPage::open(window->home(), nullptr);
                 runDeferred();
                 QPointer<BookSubmitPage> page(qobject_cast<BookSubmitPage*>(window->navigator()->currentPage()));
                 if (!page) return std::function<bool()>([] { return true; });
                 page->nameField()->setFocus();
                 page->nameField()->insert(QStringLiteral("旅行"));
                 click(child(page, "bookSaveButton"));
                 return std::function<bool()>([page] { return !page; });
             }},
            {"import preview", QStringLiteral("/import/confirmresult"),
             ok({{"cates", Json::array({categoryOf(901, "A").toJson()})}}),
             [this] {
                 // The pack announces one new spending category, 分类901, and the answer brings that
                 // category with id 901. The page closes once the decision has been handled, which
                 // is what the callback waits for.
                 QPointer<ImportPreviewPage> page(pushed(new ImportPreviewPage(ImportPack::fromJson(
                     Json{{"id", 31}, {"count", 1}, {"spend_count", 1}, {"new_spend_cates", {"分类901"}}}))));
                 if (page) page->confirmResult(true);
                 return std::function<bool()>([page] { return !page; });
             }},
            {"book clearing", QStringLiteral("/data/clearbook"), ok(Json::object()),
             [this] {
                 // The picked range takes in 5 March, so A's bill 11 goes. B's bill 26 has the
                 // same book and the same day and must stay. The request leaves only after the
                 // confirmation code has been passed.
                 QPointer<ClearBookPage> page(pushed(new ClearBookPage(bookOf(kBook, "A"))));
                 EXPECT_TRUE(page && page->_pickStart(QDate(2026, 3, 1)) && page->_pickEnd(QDate(2026, 3, 31)));
                 click(child(page, "clearBookButton"));
                 confirm_code::pass(window->overlay()->topRoute());
                 return std::function<bool()>([page] { return !page || !page->isBusy(); });
             }},
        };
    }

    // An action of the user's that the server takes while a list of its
    // kind is under way: the list's request left first, the action's answer
    // comes first.
    struct Race {
        const char* name;
        // The list under way.
        Road list;
        // The row the action changes ("table|key").
        QString row;
        // The action's request, answered at once.
        QString path;
        Json answer;
        // Starts the action as its screen does; gives whether it has ended.
        std::function<std::function<bool()>()> act;
        // Whether the list's screen shows the record as the action left it.
        std::function<bool()> shown;
        // What the ledger holds besides the common rows.
        std::function<void()> prepare = {};
    };

    // C's book, which A joined.
    static Book sharedBook() {
        // userid is C and memberId is A, so a query by owner alone doesn't find this book for A.
        // ledger() reaches it through its second condition.
        Book b = bookOf(41, "C");
        b.memberId = QStringLiteral("A");
        return b;
    }
    template <typename Dao>
    static QString nameOf(qint64 id) {
        // Gives an empty text both for a record that isn't stored and for one without a name, so
        // it suits waiting for a given name but not telling whether the record exists.
        const auto stored = Dao().findById(Json(id));
        return stored ? stored->name.value_or(QString()) : QString();
    }
    static qint64 visibleOf(qint64 bookId) {
        // -1 stands for a book that isn't stored. It equals neither 0 nor 1, so a lost row can't
        // pass for a hidden or a shown book.
        const std::optional<Book> stored = BookDao().findById(Json(bookId));
        return stored ? stored->visible : -1;
    }
    Road roadNamed(const std::string& name) {
        // Returns a copy, so a race may alter the answer without touching other uses. Some races
        // also run a road's start as their action; what it returns holds its own pointers and
        // outlives the copy. An unknown name fails the test and gives a Road whose start is empty
        // and must not be called.
        for (Road& r : roads())
            if (name == r.name) return r;
        ADD_FAILURE() << "no road " << name;
        return {};
    }
    // A null number asks for the opposite: that the card is not listed. holdsCard(cards, 1,
    // QString()) is true once card 1 is gone, and false while it is listed with any number. A
    // destroyed presenter gives false in both uses.
    static bool holdsCard(const QPointer<CardManagePresenterImpl>& p, qint64 id, const QString& number) {
        if (!p) return false;
        for (const Card& c : p->allCards())
            if (c.id == id) return c.cardno == number;
        return number.isNull();
    }
    // Presses the debt record's finish button and confirms.
    std::function<bool()> finishDebt(QPointer<DebtAssetDetailPage> page) {
        // The finish button sits in the bottom bar, which is there only after the page has read
        // its record, so pressing earlier would find nothing. The callback looks up debt 5 by its
        // number, which ties this helper to the seeded loan.
        EXPECT_TRUE(waitUntil([&] { return !page || (!page->firstLocalPending() && page->bottomBar()); }));
        if (!page) return [] { return true; };
        pressConfirming(page->bottomBar()->findChild<QWidget*>(QStringLiteral("debtDetailFinish")));
        return [page] {
            // Waits for both sides: the ledger must hold the finished status and the page must be
            // done with the action. Either alone could let the held list go while the action is
            // still working.
            const std::optional<Asset> stored = AssetDao().findById(Json(5));
            return !page || (stored && stored->status == Asset::STATUS_FINISHED && !page->isFinishing());
        };
    }

    // A detail page opened on the account, whose bill list brings the
    // account as the server holds it.
    template <typename Page>
    Road detailPage(const char* name, const Asset& opened, const Asset& answered, QPointer<Page>& shown) {
        // Opening the page is what sends the request; the answer has no bills and brings the
        // account beside them. shown is kept by reference and filled at the start, so it must be a
        // field of the fixture, since a local variable would be gone by then. No shows is given,
        // and the tests skip that check.
        return {name, QStringLiteral("/bill/listbyasset"),
                ok({{"list", Json::array()}, {"hasmore", 0}, {"asset", answered.toJson()}}),
                [this, opened, &shown] {
                    QPointer<Page> page(pushed(new Page(opened)));
                    shown = page;
                    return std::function<bool()>([page] {
                        return !page || (page->refreshButton() && !page->refreshButton()->isRefreshing());
                    });
                },
                {AbsAssetDetailState::refreshTimeKey(opened.assetId)}};
    }
    Road debtRecordPage() { return detailPage("the debt record's own page", lent(5, "A"), lent(5, "A"), debtPage); }
    // The page opens on a balance of 500 and the server answers 1000, so whichever of the two
    // copies wins can be told by the number.
    Road accountPage() {
        return detailPage("the account's own page", accountOf(3, "A", 500), accountOf(3, "A", 1000), accountDetail);
    }

    // Each entry pairs a held list with an action whose path differs from the list's, so the
    // action is answered while the list waits. The list's answer still has the record as it was
    // before the action, beside at least one record the action doesn't touch, except where the
    // list is a detail page.
    std::vector<Race> races() {
        const Json done = ok(Json::object());
        const Json noBills = ok({{"list", Json::array()}, {"hasmore", 0}});
        // Same balance and sort as the seeded account 3, so the name alone differs. The edit's
        // result and the list's older copy can then be told apart by that one field.
        Asset renamed = accountOf(3, "A", 500);
        renamed.sort = 5;
        renamed.name = QStringLiteral("工资卡");
        Asset renamedDebt = lent(5, "A");
        renamedDebt.name = QStringLiteral("老王");
        Book renamedBook = bookOf(kBook, "A");
        renamedBook.name = QStringLiteral("旅行");
        const Road recordPage = debtRecordPage();
        Book joined = bookOf(31, "C");
        joined.memberId = QStringLiteral("A");
        // A's books with C's book 41, which A joined.
        Road withShared = roadNamed("book list");
        // Changes only this race's copy of the road. Its answer lists books 7, 9 and 41, and 41 is
        // the one A leaves before the list arrives.
        withShared.answer["data"]["list"].push_back(sharedBook().toJson());
        // Not part of roads(), as only the race about showing a book needs it. The answer still
        // has 17 as hidden and adds 18, so the final list should hold 18 without 17.
        const Road hiddenBooks{"hidden books", QStringLiteral("/book/list"),
                               ok({{"list", Json::array({bookOf(17, "A", 0).toJson(), bookOf(18, "A", 0).toJson()})}}),
                               [this] { return ended(keep(new BookListPresenterImpl(&view))->refresh(0, true)); },
                               {BookListPresenterImpl::refreshKey(0)}, [this] { return view.last.contains(18); }};
        return {
            {"hiding an account", roadNamed("account list"), "user_asset|3", QStringLiteral("/asset/visible"), done,
             [this] { return ended(AssetHelper::toggleVisible(window->home(), accountOf(3, "A", 500))); },
             [this] { return assets && !shownIn(assets->stat(), 3); }},
            {"showing an account", roadNamed("hidden accounts"), "user_asset|4", QStringLiteral("/asset/visible"),
             done,
             [this] {
                 return ended(AssetHelper::toggleVisible(window->home(), accountOf(4, "A", 40, Asset::STATUS_HIDDEN)));
             },
             [this] { return hidden && !shownIn(hidden->stat(), 4); },
             // Another hidden account keeps the page's own list from
             // emptying, which would have it ask the server again.
             [] { EXPECT_TRUE(AssetDao().insert(accountOf(14, "A", 14, Asset::STATUS_HIDDEN))); }},
            {"deleting an account", roadNamed("account list"), "user_asset|3", QStringLiteral("/asset/delete"), done,
             [this] {
                 // Deleting takes two confirmations: the dialog the fixture recorded, whose
                 // callback is run by hand, and then the code asked for on the overlay. The end is
                 // read from the ledger, as there is no task here to wait for.
                 AssetHelper::delete_(window->home(), accountOf(3, "A", 500));
                 if (!dialogs.empty() && dialogs.back().options.confirmCallback)
                     dialogs.back().options.confirmCallback();
                 confirm_code::pass(window->overlay()->topRoute());
                 return std::function<bool()>([] { return !AssetDao().exist(Json(3)); });
             },
             [this] { return assets && !shownIn(assets->stat(), 3); }},
            {"editing an account", roadNamed("account list"), "user_asset|3", QStringLiteral("/asset/submit"),
             ok({{"asset", renamed.toJson()}}),
             [this] {
                 // The form gets the stored record rather than a newly built one, so fields it
                 // doesn't show keep their values. The dereference relies on account 3 having been
                 // seeded.
                 QWidget* form =
                     pushed(new SubmitAssetCommonWidget(std::nullopt, *AssetDao().findById(Json(3)), std::nullopt));
                 type(child<QLineEdit>(form, "assetNameField"), QStringLiteral("工资卡"));
                 click(child(form, "assetSaveButton"));
                 return std::function<bool()>([] { return nameOf<AssetDao>(3) == QStringLiteral("工资卡"); });
             },
             [this] {
                 if (!assets) return false;
                 // The name is optional, and an unset one compares as unequal, so an account
                 // without a name counts as not updated.
                 for (const Asset& a : assets->stat().assetList())
                     if (a.assetId == 3) return a.name == QStringLiteral("工资卡");
                 return false;
             }},
            {"ordering the accounts", roadNamed("account list"), "user_asset|3", QStringLiteral("/asset/reorder"), done,
             [this] { return roadNamed("account order").start(); },
             [this] { return assets && shownIn(assets->stat(), 3); }},
            {"finishing a debt", roadNamed("loans list"), "user_asset|5", QStringLiteral("/asset/finish"), done,
             [this, noBills] {
                 // The debt's page asks for its bills as it opens. This answer leaves the account
                 // out, so the page can't bring an older copy of the debt into a race that is
                 // about the loans list.
                 server->replyJson(QStringLiteral("/bill/listbyasset"), noBills);
                 return finishDebt(pushed(new DebtAssetDetailPage(lent(5, "A"))));
             },
             [this] { return !view.last.contains(5); }},
            {"editing a debt", roadNamed("loans list"), "user_asset|5", QStringLiteral("/asset/submit"),
             ok({{"asset", renamedDebt.toJson()}}),
             [this, renamedDebt] {
                 return ended(keep(new SubmitLoanPresenterImpl(&view))->submit(renamedDebt, Json::object(), std::nullopt));
             },
             [this] { return view.lastNames.contains(QStringLiteral("老王")); }},
            {"finishing a debt on its page", recordPage, "user_asset|5", QStringLiteral("/asset/finish"), done,
             [this] { return finishDebt(debtPage); }, [this] { return debtPage && debtPage->isFinished(); }},
            {"deleting a card", roadNamed("card notebook"), "user_card|1", QStringLiteral("/usercard/delete"), done,
             [this] { return ended(keep(new CardManagePresenterImpl(&view))->delete_(card(1, "A", "1111"))); },
             [this] { return holdsCard(cards, 1, QString()); }},
            {"editing a card", roadNamed("card notebook"), "user_card|1", QStringLiteral("/usercard/submit"),
             ok(card(1, "A", "7777").toJson()),
             [this] { return ended(keep(new SubmitCardPresenterImpl(&view))->startSubmit(card(1, "A", "7777"))); },
             [this] { return holdsCard(cards, 1, QStringLiteral("7777")); }},
            {"a new card", roadNamed("card notebook"), "user_card|12", QStringLiteral("/usercard/submit"),
             ok(card(12, "A", "3333").toJson()),
             [this] { return ended(keep(new SubmitCardPresenterImpl(&view))->startSubmit(card(-1, "A", "3333"))); },
             [this] { return holdsCard(cards, 12, QStringLiteral("3333")); }},
            {"ordering the cards", roadNamed("card notebook"), "user_card|1", QStringLiteral("/usercard/reorder"),
             done, [this] { return roadNamed("card order").start(); }, [this] { return holdsCard(cards, 1, "1111"); }},
            {"hiding a book", roadNamed("book list"), "user_book2|7", QStringLiteral("/book/visible"), done,
             [this] {
                 QWidget* page = pushed(new BookDetailPage(bookOf(kBook, "A")));
                 click(child(page, "bookHideRow"));
                 // The row has no task to wait for, so the end is the stored value: 0 here, and 1
                 // in the race below, where the same row is pressed on a hidden book.
                 return std::function<bool()>([] { return visibleOf(kBook) == 0; });
             },
             [this] { return !view.last.contains(kBook); }},
            {"showing a book", hiddenBooks, "user_book2|17", QStringLiteral("/book/visible"), done,
             [this] {
                 QWidget* page = pushed(new BookDetailPage(bookOf(17, "A", 0)));
                 click(child(page, "bookHideRow"));
                 return std::function<bool()>([] { return visibleOf(17) == 1; });
             },
             [this] { return !view.last.contains(17); }},
            {"deleting a book", roadNamed("book list"), "user_book2|7", QStringLiteral("/book/delete"), done,
             [this] {
                 QWidget* page = pushed(new DeleteBookPage(bookOf(kBook, "A")));
                 click(child(page, "deleteBookButton"));
                 confirm_code::pass(window->overlay()->topRoute());
                 return std::function<bool()>([] { return !BookDao().exist(Json(kBook)); });
             },
             [this] { return !view.last.contains(kBook); }},
            {"editing a book", roadNamed("book list"), "user_book2|7", QStringLiteral("/book/submit"),
             ok({{"v", renamedBook.toJson()}}),
             [this] {
                 BookSubmitPage::open(window->home(), std::make_shared<Book>(bookOf(kBook, "A")));
                 runDeferred();
                 auto* page = qobject_cast<BookSubmitPage*>(window->navigator()->currentPage());
                 type(page ? page->nameField() : nullptr, QStringLiteral("旅行"));
                 click(child(page, "bookSaveButton"));
                 return std::function<bool()>([] { return nameOf<BookDao>(kBook) == QStringLiteral("旅行"); });
             },
             [] { return BookManager::bookManager().currentBook().name == QStringLiteral("旅行"); }},
            {"leaving a book", withShared, "user_book2|41", QStringLiteral("/book/quit"), done,
             [this] {
                 // Replaces the empty member list the test set up, because A can leave the book
                 // only from A's own row, and that row needs a member record of A.
                 const Json members = Json::array({{{"id", "C"}, {"bookid", 41}}, {{"id", "A"}, {"bookid", 41}}});
                 server->replyJson(QStringLiteral("/book/members"), ok({{"list", members}}));
                 QPointer<QWidget> page(pushed(new BookDetailPage(sharedBook())));
                 QPointer<BookMemberItemWidget> mine;
                 // The member rows are built when the answer arrives, so the search is repeated
                 // until A's row with its leave button turns up. If the page closes, the wait runs
                 // out and the failure is reported.
                 EXPECT_TRUE(waitUntil([&] {
                     if (!page) return false;
                     for (auto* row : page->findChildren<BookMemberItemWidget*>())
                         if (row->member().id == QStringLiteral("A") && row->quitButton()) mine = row;
                     return !mine.isNull();
                 })) << "no row to leave the book from";
                 if (mine) pressConfirming(mine->quitButton());
                 // Looks for the book as A's rather than by its id alone, since leaving ends A's
                 // hold on it.
                 return std::function<bool()>([] { return !BookDao().findByUserAndId(Json(41), QStringLiteral("A")); });
             },
             [this] { return !view.last.contains(41); }, [] { EXPECT_TRUE(BookDao().insert(sharedBook())); }},
            {"joining a book", roadNamed("book list"), "user_book2|31", QStringLiteral("/book/addbycode"),
             ok({{"v", joined.toJson()}}), [this] { return roadNamed("joining a book").start(); },
             [this] { return view.last.contains(31); }},
            {"copying a book", roadNamed("book list"), "user_book2|10", QStringLiteral("/book/copy"),
             ok({{"v", bookOf(10, "A").toJson()}}),
             [this] { return roadNamed("book copy").start(); }, [this] { return view.last.contains(10); }},
        };
    }

    static bool shownIn(const AssetStat& stat, qint64 id) {
        for (const Asset& a : stat.assetList())
            if (a.assetId == id) return true;
        return false;
    }

    // One view serves all presenters. The tests empty it by assigning a new value, which keeps its
    // address, so a presenter made earlier still points to it. It is declared before presenters
    // and thus destroyed after them.
    ShownRecords view;
    std::vector<std::unique_ptr<QObject>> presenters;
    // These pointers turn null when their object is destroyed, so a check that comes after a page
    // has closed finds nothing instead of reading freed memory.
    QPointer<CardManagePresenterImpl> cards;
    QPointer<AssetListPage> assets;
    QPointer<HideAssetListPage> hidden;
    QPointer<ChooseAssetSheetWidget> picker;
    QPointer<BookListPage> books;
    QPointer<DebtAssetDetailPage> debtPage;
    QPointer<CommonAssetDetailPage> accountDetail;
    // Holds the time at noon on 18 March 2026, whatever the day of the run, so the bills of 5
    // March always lie in the current month.
    FakeClock clock{QDateTime(QDate(2026, 3, 18), QTime(12, 0)).toMSecsSinceEpoch()};
};

TEST_F(RecordAnswerRoadsTest, AnAnswerIsStoredOnlyForTheUserWhoAskedAndOnlyOverTheirRows) {
    enum class During { Nothing, OtherUser, AccountErased };
    const struct {
        const char* name;
        During what;
    } cases[] = {
        {"the user stays, another user's rows stored", During::Nothing},
        {"another user signed in", During::OtherUser},
        {"the account erased", During::AccountErased},
    };
    for (const Road& road : roads()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(road.name) + ", " + c.name);
            // Done anew for each case, because the case before may have ended with B signed in or
            // with A's account erased.
            signInAs("A");
            ASSERT_TRUE(BookManager::bookManager().switchBook(Book(kBook, QStringLiteral("A")), false));
            seed();
            // A stamp left by an earlier case would make the list count as fresh. This has to
            // follow the sign-in, as the stamps belong to the user who is signed in.
            for (const QString& key : road.stamps) KV::removeUser(key);
            view = ShownRecords();
            window = std::make_unique<KitWindow>(QSize(1200, 800));
            // Clears what the last case left behind, so that the count of held replies below is
            // about this road only. The reply and the hold are set up before the start, since the
            // request may leave at once.
            server->releaseHeld();
            server->clearRequests();
            server->replyJson(road.path, road.answer);
            server->holdReplies(road.path);
            const std::function<bool()> done = road.start();
            // Proves that the request left while A was signed in and that its answer is still
            // outstanding. Only then does the change of user below fall between the two.
            ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no request held";
            switch (c.what) {
            case During::Nothing:
                break;
            case During::OtherUser:
                signInAs("B");
                // B may have a stamp from an earlier case. With it removed, a stamp found at the
                // end can only have been written while this answer was handled.
                for (const QString& key : road.stamps) KV::removeUser(key);
                break;
            case During::AccountErased:
                ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
                break;
            }
            // Taken after the change of user, so rows removed by erasing the account aren't put
            // down to the answer. B's rows are kept apart because they must come through in all
            // three cases.
            const QStringList before = ledger();
            const QStringList ofB = ledger(QStringLiteral("B"));
            // Only what is handed over or announced from here on counts, not what the screens
            // showed A while the road started.
            view = ShownRecords();
            toasts.clear();
            // Holding ends before the release, so a further request to the same path would be
            // answered. Otherwise it would be held in turn and waitForRequests() would have to
            // wait for it.
            server->stopHolding(road.path);
            server->releaseHeld();
            ASSERT_TRUE(waitUntil(done)) << "the answer was not handled";
            ASSERT_TRUE(waitForRequests());
            runDeferred();

            const QStringList after = ledger();
            EXPECT_EQ(missingFrom(after, ofB), QStringList()) << "B's rows removed or changed";
            if (c.what == During::Nothing) {
                // An answer dropped altogether would also leave B's rows alone, so the case where
                // the user stays has to show a real change.
                EXPECT_NE(after, before) << "the answer was not stored";
                for (const QString& key : road.untouched)
                    EXPECT_EQ(rowOf(after, key).toStdString(), rowOf(before, key).toStdString())
                        << "a row the answer does not cover";
                if (road.shows) {
                    EXPECT_TRUE(road.shows()) << "the answer was not shown";
                }
            } else {
                // Lists rows that are new or altered since the snapshot. Removed rows don't show
                // up in this direction; those of B are covered by the check above.
                EXPECT_EQ(missingFrom(before, after).join(QLatin1Char('\n')).toStdString(), "")
                    << "the answer wrote into the ledger";
                if (road.shows) {
                    EXPECT_FALSE(road.shows()) << "the answer was shown to whoever came next";
                }
                EXPECT_EQ(toasts.texts(), QStringList()) << "whoever came next was told of it";
            }
            if (c.what == During::OtherUser) {
                for (const QString& key : road.stamps)
                    EXPECT_FALSE(KV::getUserInt(key)) << key.toStdString() << " stamped fresh for B";
            }
            // The window goes first, taking its screens with it, and then the presenters, so the
            // next case starts without anything that could still ask the server.
            window.reset();
            presenters.clear();
        }
    }
}

}  // namespace

namespace {

// Each race runs in a set order: the list is asked for and held, the action is sent, answered and
// stored, and only then is the list let through. The row as the action left it is the measure for
// the end, whether it was changed, added or removed.
TEST_F(RecordAnswerRoadsTest, AListThatLeftBeforeAnActionKeepsTheRecordAsTheActionLeftIt) {
    for (const Race& race : races()) {
        SCOPED_TRACE(race.name);
        signInAs("A");
        ASSERT_TRUE(BookManager::bookManager().switchBook(Book(kBook, QStringLiteral("A")), false));
        seed();
        // Has to come after seed(), which empties the tables it writes to.
        if (race.prepare) race.prepare();
        for (const QString& key : race.list.stamps) KV::removeUser(key);
        view = ShownRecords();
        window = std::make_unique<KitWindow>(QSize(1200, 800));
        server->releaseHeld();
        server->clearRequests();
        // Book pages opened by an action may ask for the members, and this keeps them answered.
        // The race about leaving a book puts its own list in place of this one.
        server->replyJson(QStringLiteral("/book/members"), ok({{"list", Json::array()}}));
        server->replyJson(race.list.path, race.list.answer);
        server->holdReplies(race.list.path);
        const std::function<bool()> listed = race.list.start();
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "the list was not held";
        // The screens the action tells read the ledger from here on; the
        // only list under way is the one held.
        for (const QString& key : race.list.stamps) ASSERT_TRUE(functions::recordExpire(key));
        const QString before = rowOf(ledger(), race.row);

        server->replyJson(race.path, race.answer);
        const std::function<bool()> acted = race.act();
        ASSERT_TRUE(waitUntil(acted)) << "the action did not end";
        ASSERT_TRUE(waitUntil([this] { return window->overlay()->routeCount() == 0; })) << "a dialog stayed";
        const QString asActed = rowOf(ledger(), race.row);
        ASSERT_NE(asActed, before) << "the action changed nothing";

        server->stopHolding(race.list.path);
        server->releaseHeld();
        ASSERT_TRUE(waitUntil(listed)) << "the list was not handled";
        ASSERT_TRUE(waitForRequests());
        runDeferred();

        // A second list, asked for after the action, would bring its own answer and blur what
        // became of the held one. Exactly one request means the result below is due to the list
        // that left first.
        EXPECT_EQ(server->requestsTo(race.list.path).size(), 1u) << "another list was asked for";
        EXPECT_EQ(rowOf(ledger(), race.row).toStdString(), asActed.toStdString())
            << "the list wrote its older copy over the action's";
        if (race.list.shows) {
            EXPECT_TRUE(race.list.shows()) << "the rest of the list was not stored and shown";
        }
        EXPECT_TRUE(race.shown()) << "the screen shows the list's older copy";
        // Takes off the pages the list and the action opened, one by one, until pop() reports that
        // none is left. The call does all the work, so the body is empty.
        while (window->navigator()->pop()) {
        }
        window.reset();
        presenters.clear();
    }
}

}  // namespace

namespace {

// Every account list answered while a bill recorded here that moves one of
// its accounts is not sent yet: the server's balance lacks the bill, so the
// account keeps its stored balance, in the ledger and on the screen, while
// the rest of the list is stored.
TEST_F(RecordAnswerRoadsTest, AListAnsweredWhileABillIsUnsentKeepsTheBalanceTheBillMoved) {
    // An account that isn't listed gives no value rather than 0, so the final comparison fails for
    // it instead of taking it for an empty balance.
    const auto inStat = [](const AssetStat& stat, qint64 id) -> std::optional<double> {
        for (const Asset& a : stat.assetList())
            if (a.assetId == id) return a.money;
        return std::nullopt;
    };
    // The roads are copied once, before the loop, and each case then seeds its own data. The
    // callbacks read the fixture's fields only when called, so they see the page the current case
    // opened.
    const struct {
        Road list;
        // The account the unsent bill moved: a spending, or a loan's collection.
        qint64 account;
        qint64 billType;
        // The account's balance on the list's screen.
        std::function<std::optional<double>()> shown;
    } cases[] = {
        {roadNamed("account list"), 3, Bill::TYPE_SPEND,
         [&] { return assets ? inStat(assets->stat(), 3) : std::nullopt; }},
        {roadNamed("hidden accounts"), 4, Bill::TYPE_SPEND,
         [&] { return hidden ? inStat(hidden->stat(), 4) : std::nullopt; }},
        {roadNamed("account picker"), 3, Bill::TYPE_SPEND,
         [this]() -> std::optional<double> {
             if (picker)
                 for (const ChooseAssetItem& item : picker->shownList())
                     if (item.asset && item.asset->assetId == 3) return item.asset->money;
             return std::nullopt;
         }},
        {roadNamed("loans list"), 5, Bill::TYPE_DEBT_COLLECT,
         [this]() -> std::optional<double> {
             // value() would give 0 for a record that was never handed over, so its presence is
             // tested first.
             if (!view.balances.contains(5)) return std::nullopt;
             return view.balances.value(5);
         }},
        {debtRecordPage(), 5, Bill::TYPE_DEBT_COLLECT,
         [this]() -> std::optional<double> {
             if (!debtPage) return std::nullopt;
             return debtPage->account().money;
         }},
        {accountPage(), 3, Bill::TYPE_SPEND,
         [this]() -> std::optional<double> {
             if (!accountDetail) return std::nullopt;
             return accountDetail->account().money;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list.name);
        signInAs("A");
        ASSERT_TRUE(BookManager::bookManager().switchBook(Book(kBook, QStringLiteral("A")), false));
        seed();
        for (const QString& key : c.list.stamps) KV::removeUser(key);
        // A bill of 7 recorded here, moved the account and is not sent yet.
        Bill unsent = billOf(40, "A");
        // The type follows the account: a spending for the plain accounts, a collection for loan
        // 5. Together with assetid and the changed status this makes a bill that moves the account
        // and still waits to be sent.
        unsent.type = c.billType;
        unsent.money = 7;
        unsent.assetid = c.account;
        unsent.status = Bill::STATUS_CHANGED;
        ASSERT_TRUE(BillDao().saveAll({unsent}));
        Asset moved = *AssetDao().findById(Json(c.account));
        // Account 3 goes from 500 to 493 while the server answers 1000, and hidden account 4 goes
        // from 40 to 33 while the server answers 45. The stored numbers must win, as the server's
        // don't include the 7.
        moved.addMoney(-7);
        ASSERT_TRUE(AssetDao().update(moved));

        view = ShownRecords();
        window = std::make_unique<KitWindow>(QSize(1200, 800));
        server->releaseHeld();
        server->clearRequests();
        // Nothing is held in this test: the bill is unsent before the list is asked for and stays
        // so, which makes the moment of the answer irrelevant. The wait below therefore looks for
        // the request itself and not for a held reply.
        server->replyJson(c.list.path, c.list.answer);
        const std::function<bool()> listed = c.list.start();
        ASSERT_TRUE(waitUntil([&] { return !server->requestsTo(c.list.path).empty(); })) << "the list was not asked for";
        ASSERT_TRUE(waitUntil(listed)) << "the list was not handled";
        ASSERT_TRUE(waitForRequests());
        runDeferred();

        // Compared with the balance stored before the list was asked for, so the check also fails
        // if the 7 were taken off a second time.
        EXPECT_EQ(AssetDao().findById(Json(c.account)).value_or(Asset()).money, moved.money)
            << "the list wrote the server's balance, which lacks the unsent bill";
        if (c.list.shows) {
            EXPECT_TRUE(c.list.shows()) << "the rest of the list was not stored and shown";
        }
        // The screen is checked apart from the ledger, since it could show the answer's numbers
        // directly while the stored row is right.
        EXPECT_EQ(c.shown(), std::optional<double>(moved.money)) << "the screen shows the list's balance";
        while (window->navigator()->pop()) {
        }
        window.reset();
        presenters.clear();
    }
}

}  // namespace
