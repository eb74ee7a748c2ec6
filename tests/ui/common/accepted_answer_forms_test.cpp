// Every form that makes an item on the server, against an answer that
// accepts the request but carries no item, in each of the shapes the server
// gives it, with a second press while the first request is still under way.
// The server holds the item whatever the answer carries: the form must send
// once, close with "saved, shows after the next refresh" and make its list
// ask the server.
#include "form_pages_fixture.h"

#include "bean/AssetType.h"
#include "bean/Category.h"
#include "bean/CategoryIcon.h"
#include "core/KV.h"
#include "database/CategoryDao.h"
#include "generated/l10n.h"
#include "ui/asset/debtloan/submit/SubmitLoanPage.h"
#include "ui/asset/submit/SubmitAssetCommonWidget.h"
#include "ui/book/list/BookListPresenterImpl.h"
#include "ui/book/submit/BookSubmitPage.h"
#include "ui/card/list/CardManageContract.h"
#include "ui/card/submit/CardSubmit.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/category/category_item.h"
#include "ui/cycle/installment/list/InstallmentListPage.h"
#include "ui/cycle/repeattask/list/RepeatTaskListPage.h"
#include "ui/refund/RefundRoutes.h"
#include "ui/refund/RefundSubmitPage.h"

#include <QElapsedTimer>

namespace {

// The accepted answers that name no item, or nothing the form can read as
// one.
struct AnswerShape {
    // Appears in the trace beside the form's name, so a failure tells which pairing broke.
    const char* name;
    QByteArray body;
};
// All four say 200 and differ only in the data part: empty, null, absent, or holding a field the
// forms do not know.
const AnswerShape kShapes[] = {
    {"data {}", R"({"ec":200,"data":{}})"},
    {"data null", R"({"ec":200,"data":null})"},
    {"no data", R"({"ec":200})"},
    {"data of another shape", R"({"ec":200,"data":{"unexpected":1}})"},
};

// Each form is described by one table entry of steps, and saveTwiceAgainst runs those steps in a
// fixed order. A new create form needs only a new entry in forms().
class CreateFormsTest : public FormPagesTest {
protected:
    // One create form: how a user opens and fills it and presses save, and
    // how its list is made to ask the server.
    struct Form {
        const char* name;
        // The request path that is answered, held and counted. Two entries may share one, since
        // the requests are cleared before each run.
        QString path;
        // Shows the form filled in, ready to save; gives the page that closes.
        std::function<QWidget*()> open;
        // Presses save as a user would (confirming where the form asks).
        std::function<void(QWidget* page)> press;
        // Stamps the form's list as just fetched, before the save.
        std::function<void()> markListFresh;
        // Whether the list now asks the server at its next load.
        std::function<bool()> listRefreshForced;
    };

    void SetUp() override {
        FormPagesTest::SetUp();
        RefundRoutes::instance() = RefundRoutes::defaults();
        // Every event that a table entry looks for must be listed here, or its name can never
        // reach sent and the entry fails.
        for (const char* name : {"asset.refresh_force", "bill.main_refresh_force", "book_refresh_local",
                                 "category.update", "category.reorder", "card.submit", "install_refresh_loc",
                                 "repeattask_refresh_loc"}) {
            const QString n = QString::fromLatin1(name);
            // The name is captured by value because the loop variable is gone by the time the
            // event arrives.
            auto h = EventBus::makeHandler([this, n](const EventPayload&) { sent << n; });
            EventBus::eventBus().addListener(n, h);
            // Kept with its name, as removing a listener takes the same pair that was added.
            _formHandlers.emplace_back(n, h);
        }
        // Comes after the base setup because the icon addresses are built from the running
        // server's address.
        seedIcons();
        KV::saveUserBool(CategorySubmitPage::kMultiTipsKey, true);
    }
    void TearDown() override {
        // The handlers hold a pointer to this fixture, so they are removed before anything else is
        // taken down.
        for (const auto& [name, h] : _formHandlers) EventBus::eventBus().removeListener(name, h);
        RefundRoutes::instance() = RefundRoutes::defaults();
        FormPagesTest::TearDown();
    }

    // One icon group, stored and fresh, so the category form asks nothing.
    void seedIcons() {
        // The first entry has only a group name and acts as the heading. The three named icons
        // follow it.
        CategoryIcon header;
        header.groupname = QStringLiteral("餐饮");
        QList<CategoryIcon> list{header};
        for (int i = 1; i <= 3; ++i) {
            CategoryIcon icon;
            icon.name = QStringLiteral("餐饮%1").arg(i);
            icon.icon = server->baseUrl() + QStringLiteral("icons/%1.png").arg(i);
            list << icon;
        }
        ASSERT_TRUE(CategoryIconDao().saveNewList(list));
        // Storing the icons is not enough: without this stamp the form could find them out of
        // date.
        ASSERT_TRUE(functions::recordExpire(CategorySubmitPage::kIconRefreshKey));
    }

    static bool expired(const QString& key, qint64 intervalMs) { return functions::isExpired(key, intervalMs); }
    static void fresh(const QString& key) { ASSERT_TRUE(functions::recordExpire(key)); }

    // The category form adding a top-level spending category to the book;
    // with multiple, one category per picked icon.
    QWidget* openCategory(bool multiple) {
        // Gives null when the icon groups do not load or the pick fails, which the caller reports
        // as a form that did not open ready to save.
        auto* form = new CategorySubmitPage({.bookId = kBook});
        push(form);
        if (!waitUntil([form] { return !form->groups().isEmpty(); })) return nullptr;
        runDeferred();
        if (!multiple) {
            type(form->nameField(), QStringLiteral("宠物"));
            return form;
        }
        // The switch has to come first, since picking several icons belongs to the multiple mode.
        click(child(form, "categoryMultipleSwitch"));
        auto* grid = child(form, "categoryIconGrid");
        if (!grid) return nullptr;
        // The cell is found by its text, one of the names stored by seedIcons.
        for (auto* cell : grid->findChildren<CategoryBaseCell*>())
            if (cell->text() == QStringLiteral("餐饮1")) click(cell);
        runDeferred();
        // Exactly one pick is required, so a click that was lost or counted twice is caught before
        // the save.
        return form->picked().size() == 1 ? form : nullptr;
    }

    // Builds the table. Its functions run later and hold a pointer to this fixture, so the entries
    // must not outlive the test.
    std::vector<Form> forms() {
        const auto pressNamed = [this](const char* button) {
            return [this, button](QWidget* page) { pressConfirming(child(page, button)); };
        };
        // For lists that are told to reload by an event alone. It starts out false because sent is
        // emptied before each run.
        const auto forcedBy = [this](const char* event) {
            return [this, event] { return sent.contains(QString::fromLatin1(event)); };
        };
        // These entries have no stamp to set, as only events decide whether their list was forced.
        const auto nothing = [] {};
        return {
            {"book", QStringLiteral("/book/submit"),
             [this] {
                 // The page is opened by its own static call, so it is fetched from the navigator
                 // afterwards. If another page is on top, the cast gives null and the run fails.
                 BookSubmitPage::open(window->home(), nullptr);
                 runDeferred();
                 auto* form = qobject_cast<BookSubmitPage*>(window->navigator()->currentPage());
                 if (form) type(form->nameField(), QStringLiteral("新账本"));
                 return form;
             },
             pressNamed("bookSaveButton"),
             [] {
                 // Two book lists are kept under separate keys. Both are stamped here, and both
                 // must be stale after the save.
                 fresh(BookListPresenterImpl::refreshKey(1));
                 fresh(BookListPresenterImpl::refreshKey(0));
             },
             [this] {
                 return sent.contains(QStringLiteral("book_refresh_local")) &&
                        BookListPresenterImpl::isStale(1, BookListPresenterImpl::kRefreshIntervalMs) &&
                        BookListPresenterImpl::isStale(0, BookListPresenterImpl::kRefreshIntervalMs);
             }},
            {"category", QStringLiteral("/category/submitv2"), [this] { return openCategory(false); },
             pressNamed("categorySubmitSave"), [] { fresh(ManagePresenter::refreshKey(kBook, 0)); },
             [this] { return sent.contains(QStringLiteral("category.update")) && ManagePresenter().needRefresh(kBook, 0); }},
            {"categories by picked icons", QStringLiteral("/category/submitmultiple"), [this] { return openCategory(true); },
             pressNamed("categorySubmitSave"), [] { fresh(ManagePresenter::refreshKey(kBook, 0)); },
             [this] { return sent.contains(QStringLiteral("category.reorder")) && ManagePresenter().needRefresh(kBook, 0); }},
            {"card", QStringLiteral("/usercard/submit"),
             [this] {
                 QWidget* page = push(new CardSubmit(std::nullopt));
                 type(child<QLineEdit>(page, "cardBankField"), QStringLiteral("招商银行"));
                 type(child<QLineEdit>(page, "cardNumberField"), QStringLiteral("6222020200112233"));
                 return page;
             },
             pressNamed("cardSave"), [] { fresh(QString::fromLatin1(CardManagePresenterImpl::kRefreshKey)); },
             [this] {
                 // The event reaches a list that is open now, while the expired stamp makes one
                 // opened later ask the server. Both are required.
                 return sent.contains(QStringLiteral("card.submit")) &&
                        expired(QString::fromLatin1(CardManagePresenterImpl::kRefreshKey),
                                CardManagePresenterImpl::kRefreshInterval);
             }},
            {"account", QStringLiteral("/asset/submit"),
             [this] {
                 const auto cash = AssetType::fromJson(
                     Json{{"icon", ""}, {"name", "现金"}, {"type", 1}, {"stype", 11}, {"c", "#3366ff"}});
                 QWidget* page = push(new SubmitAssetCommonWidget(cash, std::nullopt, std::nullopt));
                 type(child<QLineEdit>(page, "assetNameField"), QStringLiteral("钱包"));
                 return page;
             },
             pressNamed("assetSaveButton"), nothing, forcedBy("asset.refresh_force")},
            {"debt record", QStringLiteral("/asset/submit"),
             [this] {
                 // Saves to the same path as the account entry, but through a different page with
                 // its own fields and button.
                 QWidget* page = push(SubmitLoanPage::forNew(Asset::STYPE_BORROWED));
                 type(child<QLineEdit>(page, "loanName"), QStringLiteral("小李"));
                 type(child<QLineEdit>(page, "loanMoney"), QStringLiteral("1000"));
                 return page;
             },
             pressNamed("loanSave"), nothing, forcedBy("asset.refresh_force")},
            {"installment plan", QStringLiteral("/installment/submit"), [this] { return openInstallment(); },
             [this](QWidget* page) { saveInstallment(page); },
             [] { fresh(InstallmentListPresenterImpl::kRefreshKey); },
             [] { return expired(InstallmentListPresenterImpl::kRefreshKey, InstallmentListPresenterImpl::kFreshMs); }},
            {"recurring task", QStringLiteral("/repeat_task/submit"), [this] { return openRecurring(); },
             pressNamed("repeatTaskSave"), [] { fresh(RepeatTaskListPresenterImpl::kRefreshKey); },
             [] { return expired(RepeatTaskListPresenterImpl::kRefreshKey, RepeatTaskListPresenterImpl::kFreshMs); }},
            {"refund", QStringLiteral("/bill/refund2"),
             [this] {
                 // The spending bill of 100 was paid from account 3. Bill and account are both
                 // stored before the form opens, because it reads them from there.
                 Bill source = bill(11, Bill::TYPE_SPEND, 100);
                 source.assetid = 3;
                 store(source);
                 store(account(3, 500));
                 RefundSubmitPage::newRefund(window->home(), source);
                 // The form reads its account and source bill a moment after it opens.
                 QElapsedTimer opened;
                 // The wait goes by the clock: twice the form's load delay, so that the delayed
                 // read is due before the save is pressed.
                 opened.start();
                 (void)waitUntil([&] { return opened.elapsed() > RefundSubmitPage::kLoadDelayMs * 2; });
                 pumpEvents();
                 return window->navigator()->currentPage();
             },
             [this](QWidget* page) {
                 auto* form = qobject_cast<RefundSubmitPage*>(page);
                 // A page of another kind gives a null button here in place of a call through a
                 // null form.
                 pressConfirming(form ? form->saveButton() : nullptr);
             },
             nothing,
             [this] {
                 // A refund changes both a bill and an account, so the bill list and the asset
                 // list must each be told.
                 return sent.contains(QStringLiteral("bill.main_refresh_force")) &&
                        sent.contains(QStringLiteral("asset.refresh_force"));
             }},
        };
    }

    // Saves the form against the answer and presses save again while the
    // server holds the first request.
    void saveTwiceAgainst(const Form& form, const AnswerShape& shape) {
        // A new window replaces the one from the previous run along with its pages. Held replies,
        // requests and events are then cleared, so the counts below belong to this run alone.
        window = std::make_unique<KitWindow>(QSize(900, 800));
        server->releaseHeld();
        server->clearRequests();
        sent.clear();
        form.markListFresh();
        // Proves that the list counts as fresh beforehand. Otherwise the last check could pass
        // without the save having done anything.
        ASSERT_FALSE(form.listRefreshForced());
        server->reply(form.path, {.body = shape.body});
        // Holding the reply keeps the first request open for as long as the test needs, so the
        // second press surely falls within it.
        server->holdReplies(form.path);

        // The guarded pointer turns null when the page is destroyed, and that is how the test
        // later sees the form close.
        QPointer<QWidget> page(form.open());
        ASSERT_NE(page, nullptr) << "the form did not open ready to save";
        // Cleared after opening, so only messages caused by the save are compared.
        toasts.clear();
        form.press(page);
        // The second press must wait for this. Made earlier, it would not test a press during a
        // running request.
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() >= 1; })) << "nothing sent";
        // The form must still be there while its answer is pending, as the next press uses the
        // page.
        ASSERT_NE(page, nullptr);
        form.press(page);
        server->releaseHeld();
        EXPECT_TRUE(waitUntil([&] { return !page; })) << "the form stays open";
        // Lets remaining requests finish before the count, so a second save that was sent late is
        // included.
        EXPECT_TRUE(waitForRequests());
        EXPECT_EQ(server->requestsTo(form.path).size(), 1u);
        // Joining the texts checks their number as well: a second message would add a bar and a
        // further text.
        EXPECT_EQ(toasts.texts().join(QLatin1Char('|')).toStdString(),
                  S::of().common_saved_refresh_later().toStdString());
        EXPECT_TRUE(form.listRefreshForced()) << sent.join(QLatin1Char(' ')).toStdString();
    }

    QStringList sent;

private:
    std::vector<std::pair<QString, EventHandler>> _formHandlers;
};

// Nine forms against four answers give 36 runs, and the trace names the form and the answer of
// each.
TEST_F(CreateFormsTest, AnAcceptedAnswerWithoutTheItemClosesTheFormAfterOneRequest) {
    for (const Form& form : forms()) {
        for (const AnswerShape& shape : kShapes) {
            SCOPED_TRACE(std::string(form.name) + ", " + shape.name);
            saveTwiceAgainst(form, shape);
        }
    }
}

}  // namespace
