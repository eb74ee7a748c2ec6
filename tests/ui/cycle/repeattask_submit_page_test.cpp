// The recurring task form as a user meets it: what the rows show, the
// checks of Save, what is sent and stored, pausing and deleting.
#include "core/UserApiConfigs.h"
#include "repeattask_fixture.h"
#include "support/CategoryAnswers.h"
#include "core/database/DBProvider.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "utils/functions.h"
#include "generated/l10n.h"
#include "ui/cycle/repeattask/list/RepeatTaskListPage.h"
#include "database/InstallmentDao.h"
#include "ui/asset/asset_fixtures.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/cycle/repeattask/submit/repeattask_submit_page.h"
#include "support/ScreenCheck.h"
#include "ui/cycle/repeattask/widget/repeat_picker.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/buttons.h"

#include <QLabel>
#include <QSqlQuery>

namespace {

// Each path serves twice: to set the fake server's answer and to look up what the form sent there.
const QString kRepeatSubmitPath = QStringLiteral("/repeat_task/submit");
const QString kRepeatTogglePath = QStringLiteral("/repeat_task/toggle");
const QString kRepeatDeletePath = QStringLiteral("/repeat_task/delete");

// Puts the form into the fixture's window and records two refresh events next to those the base
// class records. Tests fill the form through its setters or by clicks, then compare rows, toasts,
// requests and the database.
class RepeatTaskFormTest : public RepeatTaskUiTest {
protected:
    // The name is copied into each handler because the loop variable is gone by the time an event
    // fires. Name and handler are kept as a pair, since TearDown needs the same handler to
    // unregister it.
    void SetUp() override {
        RepeatTaskUiTest::SetUp();
        for (const char* name : {"asset.refresh_force", "repeattask_refresh_loc"}) {
            const QString n = QString::fromLatin1(name);
            auto h = EventBus::makeHandler([this, n](const EventPayload&) { events << n; });
            EventBus::eventBus().addListener(n, h);
            _mine.emplace_back(n, h);
        }
    }
    // Handlers capture this test object, and the event bus outlives it, so they are removed before
    // the base class tears down.
    void TearDown() override {
        for (const auto& [name, h] : _mine) EventBus::eventBus().removeListener(name, h);
        RepeatTaskUiTest::TearDown();
    }

    // Without a task the form starts empty for a new one; with a task it opens for editing. Events
    // are processed once so that the page is in place, but reads that finish later need a wait of
    // their own.
    RepeatTaskSubmitPage* open(std::optional<RepeatTask> task = std::nullopt) {
        page = new RepeatTaskSubmitPage(std::move(task));
        gotoPage(window->home(), page);
        QCoreApplication::processEvents();
        return page;
    }
    QString valueOf(const char* row) const {
        auto* w = page->findChild<QWidget*>(QString::fromLatin1(row) + QStringLiteral("Value"));
        if (!w) return QStringLiteral("<none>");
        QStringList parts;
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        for (auto* l : w->findChildren<QLabel*>()) parts << l->text();
        return parts.join(QString());
    }
    // Empty both when the row is missing and when it shows no amount, so an empty result alone
    // does not prove that the row is there.
    QString accountAmount(const char* row) const {
        auto* w = page->findChild<QWidget*>(QString::fromLatin1(row) + QStringLiteral("Value"));
        auto* l = w ? w->findChild<QLabel*>(QStringLiteral("accountAmount")) : nullptr;
        return l ? l->text() : QString();
    }
    static Book book(qint64 id) {
        Book b(id, QStringLiteral("A"));
        b.name = QStringLiteral("日常账本");
        return b;
    }
    // The book id is a parameter because Save compares the category's book with the chosen one.
    static Category spendCategory(qint64 bookId) {
        Category c(QStringLiteral("餐饮"), 0);
        c.id = 11;
        c.bookId = bookId;
        c.userid = QStringLiteral("A");
        return c;
    }
    static Asset cny(qint64 id, const char* name) {
        Asset a = asset_fixture::account(id, 1, 100, name);
        a.currency = QStringLiteral("CNY");
        return a;
    }
    // A spending task of 100 with a coupon of 1, as the pickers set it.
    void fillSpendWithCoupon() {
        page->setStart(QDate(2027, 1, 1));
        page->setRepeat(QStringLiteral("month"), QStringList{QStringLiteral("1"), QStringLiteral("32")});
        page->setBook(book(1));
        page->setType(0);
        page->setCategory(spendCategory(1));
        page->setAccount(false, cny(7, "现金"));
        // The amount goes through the real dialog rather than setMoney, so the split of 100 into
        // 99 spent and 1 off is tested from the typed text onwards.
        click(QStringLiteral("repeatMoneyRow"));
        type("moneyTotal", "100");
        type("moneyCoupon", "1");
        click(QStringLiteral("moneyDialogConfirm"));
    }
    // Pack id 900 is the same as in storedTask, which is how listByPackId finds these bills as the
    // runs of that task. Different ids keep two bills from being one row.
    static Json billJson(qint64 id) {
        Bill b;
        b.id = id;
        b.type = 0;
        b.money = 99;
        b.userid = QStringLiteral("A");
        b.packId = 900;
        b.time = 1798732800;
        b.status = 1;
        return b.toJson();
    }
    // A transfer from account 7 to 8 where 99 arrives and 1 is the fee, so the form has to show a
    // total of 100. The time is stored without padding as "9:5" and is shown as 09:05. Status 1 is
    // running, 0 is paused.
    static RepeatTask storedTask(qint64 status) {
        RepeatTaskData d;
        d.start = QStringLiteral("2027-01-01");
        d.repeat.type = QStringLiteral("day");
        d.bookId = 1;
        d.money = 99;
        d.fee = 1;
        d.fromid = 7;
        d.targetid = 8;
        d.time = QStringLiteral("9:5");
        RepeatTask t;
        t.taskId = 500;
        t.userId = QStringLiteral("A");
        t.type = 2;
        t.status = status;
        t.packId = 900;
        t.data = d;
        return t;
    }
    // An edited task's book and accounts are read a moment after the page
    // shows: the rows name the stored account once that happened.
    void waitForStoredAccount() {
        EXPECT_TRUE(waitUntil([this] { return valueOf("repeatFromRow") != QStringLiteral("请选择"); }))
            << "the task's account was not read";
    }
    // Gives the "v" field of the newest submit request, or an empty string when none was sent, so
    // it can also serve as a wait condition.
    QString lastSent() const {
        const auto sent = server->requestsTo(kRepeatSubmitPath);
        return sent.empty() ? QString() : sent.back().field(QStringLiteral("v"));
    }
    // Searches the widget tree for a form instead of reading the page pointer, so it tells whether
    // the window still holds one.
    bool pageShown() const { return window->window()->findChild<RepeatTaskSubmitPage*>() != nullptr; }

    // Turns null by itself when the form is destroyed; several tests wait for that to know the
    // form is really gone and not just hidden.
    QPointer<RepeatTaskSubmitPage> page;
    // Hides the base class's member of the same name. The bill refresh event is recorded there, so
    // tests read it as AssetServerTest::events.
    QStringList events;
    std::vector<std::pair<QString, EventHandler>> _mine;
};

// All steps work on the same form and each fills in just what the last toast asked for. The next
// toast therefore shows which check comes after it, and a changed order of checks fails at that
// step.
TEST_F(RepeatTaskFormTest, SaveChecksInOrder) {
    open();
    click(QStringLiteral("repeatTaskSave"));
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请选择开始日期")});
    struct Step {
        std::function<void()> fill;
        const char* toast;
    };
    const std::vector<Step> steps = {
        {[&] { page->setStart(QDate(2027, 1, 1)); }, "请选择重复周期"},
        {[&] { page->setRepeat(QStringLiteral("day"), std::nullopt); }, "请选择账单类型"},
        {[&] { page->setType(2); }, "请选择资产账户信息"},
        {[&] {
             // No book was chosen so far, so the category's book id 1 has nothing to match. Going
             // back from transfer to spending also drops the demand for two accounts.
             page->setType(0);
             page->setCategory(spendCategory(1));
         },
         "账本和分类不匹配"},
    };
    for (const auto& step : steps) {
        toasts.clear();
        step.fill();
        click(QStringLiteral("repeatTaskSave"));
        EXPECT_EQ(toasts.texts(), QStringList{QString::fromUtf8(step.toast)});
    }
    EXPECT_TRUE(server->requestsTo(kRepeatSubmitPath).empty());
}

// Without a book a tap on the type row gives a toast and opens nothing; with one, the same tap
// opens a sheet, seen as one route.
TEST_F(RepeatTaskFormTest, TypeNeedsABookFirst) {
    open();
    click(QStringLiteral("repeatTypeRow"));
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请先选择账本")});
    EXPECT_EQ(routes(), 0);
    page->setBook(book(1));
    click(QStringLiteral("repeatTypeRow"));
    EXPECT_EQ(routes(), 1);
}

// Follows a coupon all the way: 100 minus 1 is shown as 99 spent, sent as money 99 with fee -1,
// and the answer's task and bills end up in the database.
TEST_F(RepeatTaskFormTest, CouponShowsAndSavesTheRealSpending) {
    open();
    fillSpendWithCoupon();
    EXPECT_EQ(accountAmount("repeatFromRow"), QStringLiteral("(-¥99.00)"));
    auto* hint = page->findChild<QLabel*>(QStringLiteral("repeatMoneyHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("优惠 ¥1.00，实际支出 ¥99.00"));
    EXPECT_EQ(valueOf("repeatRuleRow"), QStringLiteral("每月(1,月末)"));
    EXPECT_EQ(valueOf("repeatTypeRow"), QStringLiteral("支出-餐饮"));

    Json answer{{"ec", 200},
                {"data", Json{{"task", storedTask(1).toJson()}, {"bills", Json::array({billJson(1), billJson(2)})}}}};
    // storedTask is a transfer, so the type is changed to spending to fit the form that was filled
    // in.
    answer["data"]["task"]["type"] = 0;
    server->replyJson(kRepeatSubmitPath, answer);
    // The form takes the task's time from the clock: 9:05 has to go out as "9:5", without leading
    // zeros.
    FakeClock clock(QDateTime(QDate(2026, 12, 1), QTime(9, 5)).toMSecsSinceEpoch());
    click(QStringLiteral("repeatTaskSave"));
    EXPECT_TRUE(waitUntil([this] { return !pageShown(); })) << "the form did not close";

    // Compared as raw text first, because the decimal form "99.0" and the place of the fee right
    // after the money are part of what is checked.
    const QString v = lastSent();
    EXPECT_TRUE(v.contains(QStringLiteral("\"money\":99.0,\"fee\":-1.0"))) << v.toStdString();
    EXPECT_TRUE(v.contains(QStringLiteral("\"time\":\"9:5\""))) << v.toStdString();
    const Json sent = Json::parse(v.toStdString());
    std::vector<std::string> keys, dataKeys;
    for (const auto& [k, _] : sent.items()) keys.push_back(k);
    for (const auto& [k, _] : sent["data"].items()) dataKeys.push_back(k);
    // These lists are not alphabetical, so they pin the order in which the form writes its keys as
    // well as the full set of them. A new, missing or moved field fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "userid", "createtime", "updatetime", "type", "count", "status",
                                              "packid", "data"}));
    EXPECT_EQ(dataKeys, (std::vector<std::string>{"start", "end", "repeat", "cateid", "fromid", "targetid", "remark",
                                                  "images", "bookid", "money", "fee", "time", "category",
                                                  "billflag"}));
    EXPECT_EQ(sent["userid"], "A");
    EXPECT_EQ(sent["data"]["fromid"], 7);
    EXPECT_TRUE(sent["data"]["end"].is_null());

    EXPECT_FALSE(pageShown());
    EXPECT_EQ(events, QStringList({"asset.refresh_force", "repeattask_refresh_loc"}));
    // The bill refresh goes to the base class's list, so its order relative to the two events
    // above is not checked.
    EXPECT_EQ(AssetServerTest::events, QStringList{QStringLiteral("bill.main_refresh_local")});
    EXPECT_EQ(BillDao().listByPackId(QStringLiteral("A"), 900).size(), 2);
    EXPECT_TRUE(RepeatTaskDao().findById(Json(500)));
}

// The form was filled with a category made here, which the sync then
// exchanged for the server's: the task goes out under the server's
// category, the one its bills will file under.
TEST_F(RepeatTaskFormTest, ACategoryExchangedMeanwhileGoesOutAsTheServersCategory) {
    open();
    Category mine = spendCategory(1);
    mine.id = functions::generateIdWith(1765000000000, 5);
    // The category has to be in the database before it can be exchanged further down.
    ASSERT_TRUE(CategoryDao().saveAll({mine}));
    page->setStart(QDate(2027, 1, 1));
    page->setRepeat(QStringLiteral("day"), std::nullopt);
    page->setBook(book(1));
    page->setType(0);
    page->setCategory(mine);
    page->setAccount(false, cny(7, "现金"));
    click(QStringLiteral("repeatMoneyRow"));
    type("moneyTotal", "100");
    click(QStringLiteral("moneyDialogConfirm"));
    Category theirs = mine;
    theirs.id = 900;
    // From here the database knows the category as 900, while the open form still holds the object
    // with the old id. Save has to look up the exchange.
    ASSERT_TRUE(CategoryDao().refileUnsentBills(*mine.id, theirs, QStringLiteral("A")));

    // An error answer is enough, since the test looks at the request alone and needs nothing
    // stored.
    server->replyJson(kRepeatSubmitPath, Json{{"ec", 500}, {"em", "busy"}});
    click(QStringLiteral("repeatTaskSave"));
    ASSERT_TRUE(waitUntil([this] { return !lastSent().isEmpty(); }));
    const Json sent = Json::parse(lastSent().toStdString());
    // The id goes out twice, as the plain reference and inside the embedded category, and both
    // have to be the new one.
    EXPECT_EQ(sent["data"]["cateid"], 900);
    EXPECT_EQ(sent["data"]["category"]["id"], 900);
}

TEST_F(RepeatTaskFormTest, TransportFailureKeepsTheForm) {
    open();
    fillSpendWithCoupon();
    // Both the HTTP status and the body, which is not JSON, make this answer unusable, unlike a
    // well-formed answer with an error code.
    server->reply(kRepeatSubmitPath, {.status = 500, .body = "oops"});
    click(QStringLiteral("repeatTaskSave"));
    // The failure is told once the answer was read.
    EXPECT_TRUE(waitUntil([this] { return !toasts.texts().isEmpty(); }));
    ASSERT_TRUE(pageShown());
    QPointer<ProcessButton> save = page->findChild<ProcessButton*>(QStringLiteral("repeatTaskSave"));
    ASSERT_NE(save, nullptr);
    // Waited for separately, because the toast may show before the button leaves its loading
    // state. The pointer is guarded in case the button is replaced meanwhile.
    EXPECT_TRUE(waitUntil([&] { return save && !save->isLoading(); }));
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->isLoading());
    EXPECT_EQ(accountAmount("repeatFromRow"), QStringLiteral("(-¥99.00)"));
    EXPECT_EQ(page->startDate(), QStringLiteral("2027-01-01"));
    EXPECT_TRUE(events.isEmpty());
}

// Money 99 plus fee 1 gives a total of 100: the first account loses 100 and the second gains 99.
TEST_F(RepeatTaskFormTest, EditingShowsTheStoredTransfer) {
    // Stored before the form opens, since the task holds just the ids 7 and 8 and the form reads
    // names from the database.
    store({cny(7, "工资卡"), cny(8, "信用卡")});
    open(storedTask(1));
    waitForStoredAccount();
    EXPECT_DOUBLE_EQ(page->money().total, 100.0);
    EXPECT_DOUBLE_EQ(page->money().value, 1.0);
    EXPECT_EQ(page->timeText(), QStringLiteral("09:05"));
    EXPECT_EQ(accountAmount("repeatFromRow"), QStringLiteral("(-¥100.00)"));
    EXPECT_EQ(accountAmount("repeatTargetRow"), QStringLiteral("(+¥99.00)"));
    // Spending after a transfer keeps no fee and no second account.
    page->setType(0);
    // The positive value was a transfer fee, which has no meaning for spending, so it is cleared
    // instead of being taken for a coupon.
    EXPECT_DOUBLE_EQ(page->money().value, 0.0);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("repeatTargetRow")), nullptr);
}

// Taps row i of the option sheet on top.
void tapOption(KitWindow* window, int i) {
    // Looks the sheet up afresh on each call, because it may not be on top yet when the wait
    // starts.
    const auto optionSheet = [window]() -> SimpleOptionListSheet* {
        OverlayRoute* top = window->overlay()->topRoute();
        return top ? top->findChild<SimpleOptionListSheet*>() : nullptr;
    };
    // The result is not used here; if the wait runs out, the check below reports the missing
    // sheet. A fatal check in this helper leaves the helper alone, and the calling test goes on.
    waitUntil([&] { return optionSheet() != nullptr; });
    auto* sheet = optionSheet();
    ASSERT_NE(sheet, nullptr);
    auto rows = sheet->rowsBox()->findChildren<TapArea*>(QStringLiteral("optionRow"));
    ASSERT_GT(rows.size(), i);
    QTest::mouseClick(rows[i], Qt::LeftButton, {}, rows[i]->rect().center());
    // Lets work that the tap put off run before the caller looks at the page.
    runDeferred();
}

// In this sheet row 0 is "never ends" and row 2 is "after a number of runs". Zero and text that is
// no number are refused and leave the old end in place.
TEST_F(RepeatTaskFormTest, EndByCountNeedsANumberAboveZero) {
    open();
    EXPECT_EQ(valueOf("repeatEndRow"), QStringLiteral("永不结束"));
    for (const char* input : {"0", "x"}) {
        toasts.clear();
        click(QStringLiteral("repeatEndRow"));
        tapOption(window.get(), 2);
        type("dialogField", input);
        click(QStringLiteral("dialogConfirm"));
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请输入结束次数")}) << input;
        EXPECT_EQ(valueOf("repeatEndRow"), QStringLiteral("永不结束"));
    }
    click(QStringLiteral("repeatEndRow"));
    tapOption(window.get(), 2);
    // The blanks around the 3 are meant: the input is trimmed before it is read as a number.
    type("dialogField", " 3 ");
    click(QStringLiteral("dialogConfirm"));
    EXPECT_EQ(valueOf("repeatEndRow"), QStringLiteral("执行 3 次后结束"));
    EXPECT_EQ(page->end()->count, 3);
    click(QStringLiteral("repeatEndRow"));
    tapOption(window.get(), 0);
    // "Never" is kept as no end at all, not as an end with special values. The route count then
    // shows that no sheet or dialog stayed open, the refused ones included.
    EXPECT_FALSE(page->end());
    EXPECT_EQ(routes(), 0);
}

TEST_F(RepeatTaskFormTest, TypeSheetSwitchesBetweenSpendingAndTransfer) {
    // The category chooser at the end asks the server for the book's
    // categories: answered here, so no failure of it reaches a later test.
    server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({spendCategory(1)}));
    open();
    page->setBook(book(1));
    page->setType(0);
    page->setCategory(spendCategory(1));
    click(QStringLiteral("repeatTypeRow"));
    tapOption(window.get(), 3);  // transfer
    EXPECT_EQ(page->billType(), 2);
    EXPECT_EQ(valueOf("repeatTypeRow"), QStringLiteral("转账"));
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("repeatTargetRow")), nullptr);
    EXPECT_EQ(routes(), 0);  // no category for a transfer
    page->setAccount(true, cny(8, "信用卡"));
    // A negative value is a discount here, so the target gains the full 100. The first row shows
    // no amount because no account was chosen for it.
    page->setMoney({100.0, -4.0});
    EXPECT_EQ(accountAmount("repeatFromRow"), QString());
    EXPECT_EQ(accountAmount("repeatTargetRow"), QStringLiteral("(+¥100.00)"));
    click(QStringLiteral("repeatTypeRow"));
    tapOption(window.get(), 0);  // spending: the category chooser follows
    EXPECT_EQ(page->billType(), 0);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("repeatTargetRow")), nullptr);
    // Unlike a positive transfer fee, the discount of -4 survives the change to spending, where it
    // reads as a coupon.
    EXPECT_DOUBLE_EQ(page->money().value, -4.0);
    EXPECT_EQ(routes(), 1);
    // Lets the category chooser finish loading first; otherwise a toast from a failed request
    // could turn up after the check.
    settleSheets();
    EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(QLatin1Char('|')).toStdString();
    // Income offers no coupon, so none stays hidden in the amount.
    page->setType(1);
    // Just the discount goes; the total of 100 typed before stays.
    EXPECT_DOUBLE_EQ(page->money().value, 0.0);
    EXPECT_DOUBLE_EQ(page->money().total, 100.0);
}

// The second choice is dropped rather than stored and refused at Save, so the target row still
// asks for an account.
TEST_F(RepeatTaskFormTest, SameAccountTwiceIsRefused) {
    open();
    page->setType(2);
    page->setAccount(false, cny(7, "工资卡"));
    page->setAccount(true, cny(7, "工资卡"));
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("转入转出账户不能相同")});
    EXPECT_EQ(valueOf("repeatTargetRow"), QStringLiteral("请选择"));
}

// Pausing asks first and sends nothing until confirmed, while resuming sends at once. Both
// outcomes are read from the page's status, and the pause also from the stored row.
TEST_F(RepeatTaskFormTest, PauseAsksThenShowsPaused) {
    RepeatTaskDao().insertOrReplace(storedTask(1));
    server->replyJson(kRepeatTogglePath, Json{{"ec", 200}, {"data", Json::object()}});
    open(storedTask(1));
    QPointer<ProcessButton> toggle = page->findChild<ProcessButton*>(QStringLiteral("repeatTaskToggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(buttonText(toggle), QStringLiteral("暂停"));
    clickCentre(toggle);
    QCoreApplication::processEvents();
    ASSERT_EQ(routes(), 1);
    QStringList texts;
    for (auto* l : window->overlay()->topRoute()->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("周期任务暂停后，将不会自动执行，除非再次手动开启，确定要暂停吗？")));
    EXPECT_TRUE(server->requestsTo(kRepeatTogglePath).empty());
    click(QStringLiteral("dialogConfirm"));
    // Finds the button by name at each poll, because the form may build a new one when its state
    // changes and an old pointer could then be null.
    const auto toggleText = [this] {
        auto* shown = page->findChild<ProcessButton*>(QStringLiteral("repeatTaskToggle"));
        return shown ? buttonText(shown) : QString();
    };
    waitUntil([&] { return page->taskStatus() == 0 && toggleText() == QStringLiteral("已暂停"); });
    EXPECT_EQ(page->taskStatus(), 0);
    // Fetched again for the same reason, before it is used for the click that resumes.
    toggle = page->findChild<ProcessButton*>(QStringLiteral("repeatTaskToggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(buttonText(toggle), QStringLiteral("已暂停"));
    EXPECT_EQ(RepeatTaskDao().findById(Json(500))->status, 0);
    EXPECT_EQ(events, QStringList{QStringLiteral("repeattask_refresh_loc")});
    // Resuming does not ask.
    clickCentre(toggle);
    waitUntil([this] { return page->taskStatus() == 1; });
    EXPECT_EQ(page->taskStatus(), 1);
}

// Pausing writes only the task's state onto the row as the ledger holds it
// when the answer comes: what a list refresh stored meanwhile stays, and a
// task deleted meanwhile does not come back.
TEST_F(RepeatTaskFormTest, PausingWritesOnlyTheStateOntoTheStoredTask) {
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        // The amount the row must hold afterwards, or no value when the row must stay deleted.
        std::optional<double> money;
    } cases[] = {
        {"a list refresh stored another amount",
         [] {
             // The form was opened with 99, so finding 120 at the end proves that its own older
             // copy was not saved over the row.
             RepeatTask t = storedTask(1);
             t.data->money = 120;
             ASSERT_TRUE(RepeatTaskDao().insertOrReplace(t));
         },
         120.0},
        {"the task was deleted", [] { ASSERT_TRUE(RepeatTaskDao().deleteById(Json(500))); }, std::nullopt},
    };
    server->replyJson(kRepeatTogglePath, Json{{"ec", 200}, {"data", Json::object()}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RepeatTaskDao().insertOrReplace(storedTask(1)));
        open(storedTask(1));
        // Holding the answer makes a gap between request and reply, so that the change below
        // surely happens while the form is waiting.
        server->holdReplies(kRepeatTogglePath);
        clickCentre(page->findChild<ProcessButton*>(QStringLiteral("repeatTaskToggle")));
        click(QStringLiteral("dialogConfirm"));
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        c.meanwhile();
        // Ends the holding for later requests first, then lets the waiting answer through.
        server->stopHolding(kRepeatTogglePath);
        server->releaseHeld();
        // The form shows the pause in both cases, even when there is no row left to write it to.
        ASSERT_TRUE(waitUntil([&] { return page->taskStatus() == 0; }));
        const std::optional<RepeatTask> stored = RepeatTaskDao().findById(Json(500));
        if (!c.money) {
            EXPECT_FALSE(stored) << "a task deleted meanwhile came back";
        } else {
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->status, 0);
            EXPECT_DOUBLE_EQ(stored->data->money, *c.money) << "the form's copy was written back";
        }
        // Each round opens its own form, and lookups go by type or name, so the old one has to be
        // gone before the next is opened.
        closeRoute(page);
        ASSERT_TRUE(waitUntil([&] { return !pageShown(); }));
    }
}

TEST_F(RepeatTaskFormTest, DeleteKeepsTheBills) {
    RepeatTaskDao().insertOrReplace(storedTask(1));
    // Bill 3 belongs to pack 900 like the task, so it would be the one to vanish if deleting a
    // task took its bills along.
    Bill b = *Bill::fromJson(billJson(3));
    ASSERT_TRUE(BillDao().saveAll({b}));
    server->replyJson(kRepeatDeletePath, Json{{"ec", 200}, {"data", nullptr}});
    open(storedTask(1));
    click(QStringLiteral("repeatTaskDelete"));
    ASSERT_EQ(routes(), 1);
    click(QStringLiteral("dialogConfirm"));
    waitUntil([this] { return !pageShown(); });
    EXPECT_FALSE(pageShown());
    EXPECT_FALSE(RepeatTaskDao().findById(Json(500)));
    EXPECT_EQ(BillDao().listByPackId(QStringLiteral("A"), 900).size(), 1);
    // No asset refresh is expected, because the bills stay as they are and no balance changes.
    EXPECT_EQ(events, QStringList{QStringLiteral("repeattask_refresh_loc")});
}

// The server runs a saved, paused or deleted task whatever became of the
// form: leaving it while the request runs still stores the answer and tells
// the lists, so the task never has to be made (and booked) twice.
TEST_F(RepeatTaskFormTest, AnswersAreStoredAfterTheFormWasLeft) {
    // A new task that the server ran at once: the task and both bills.
    open();
    fillSpendWithCoupon();
    Json answer{{"ec", 200},
                {"data", Json{{"task", storedTask(1).toJson()}, {"bills", Json::array({billJson(1), billJson(2)})}}}};
    server->replyJson(kRepeatSubmitPath, answer);
    // Keeps the request open so that the form can be left while it runs.
    server->holdReplies(kRepeatSubmitPath);
    click(QStringLiteral("repeatTaskSave"));
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
    window->navigator()->pop();
    // Waits until the form object is destroyed. From here on nothing in the form can handle the
    // answer, so whatever is stored below was done without it.
    ASSERT_TRUE(waitUntil([&] { return !page; }));
    server->releaseHeld();
    // With the form gone, the event is the sign that the answer was dealt with; the database is
    // read after it.
    ASSERT_TRUE(waitUntil([&] { return events.contains(QStringLiteral("repeattask_refresh_loc")); }));
    EXPECT_TRUE(RepeatTaskDao().findById(Json(500)));
    EXPECT_EQ(BillDao().listByPackId(QStringLiteral("A"), 900).size(), 2);
    EXPECT_EQ(events, QStringList({"asset.refresh_force", "repeattask_refresh_loc"}));
    EXPECT_EQ(AssetServerTest::events, QStringList{QStringLiteral("bill.main_refresh_local")});

    // Resuming a paused task, then deleting it, each left while it runs.
    struct Step {
        const char* name;
        QString path;
        const char* button;
        // Deleting opens a confirm dialog that must be accepted before the request goes out;
        // resuming has none.
        bool confirm;
        std::function<bool()> done;
    };
    const std::vector<Step> steps = {
        {"resume", kRepeatTogglePath, "repeatTaskToggle", false,
         [] { return RepeatTaskDao().findById(Json(500))->status == 1; }},
        {"delete", kRepeatDeletePath, "repeatTaskDelete", true,
         [] { return !RepeatTaskDao().findById(Json(500)).has_value(); }},
    };
    // Replaces the row left by the first part with a paused one, so the first step has something
    // to resume.
    RepeatTaskDao().insertOrReplace(storedTask(0));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Without this the wait below would be met at once by the refresh event of the step
        // before.
        events.clear();
        server->replyJson(step.path, Json{{"ec", 200}, {"data", Json::object()}});
        server->holdReplies(step.path);
        // Opens the task as the database holds it now, so the delete step starts from the one just
        // resumed.
        open(*RepeatTaskDao().findById(Json(500)));
        click(QString::fromLatin1(step.button));
        if (step.confirm) click(QStringLiteral("dialogConfirm"));
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; }));
        while (OverlayRoute* r = window->overlay()->topRoute()) r->close();
        // Dialogs and sheets are closed by the loop above, so that this leaves the form itself.
        window->navigator()->pop();
        ASSERT_TRUE(waitUntil([&] { return !page; }));
        server->releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return events.contains(QStringLiteral("repeattask_refresh_loc")); }));
        EXPECT_TRUE(step.done());
    }
    // These are the two bills stored in the first part of the test; neither the resume nor the
    // delete may touch them.
    EXPECT_EQ(BillDao().listByPackId(QStringLiteral("A"), 900).size(), 2) << "a deleted task keeps its bills";
}

// The task and its run's bills are one write: when any of it cannot be
// written nothing is, the user is told it shows after the next refresh, the
// task list asks the server next time and the run's bills are asked again.
TEST_F(RepeatTaskFormTest, TaskAndRunBillsAreStoredTogetherOrAskedForAgain) {
    QSqlQuery q(*DBProvider::db().database());
    // The trigger makes just the insert of the task fail. The bills could still be written by
    // themselves, so the test shows whether the two are tied together.
    ASSERT_TRUE(q.exec("CREATE TRIGGER refuse_task BEFORE INSERT ON user_repeattask "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Marks the list as freshly loaded. Otherwise it might count as expired from the start and the
    // last check would prove nothing.
    ASSERT_TRUE(functions::recordExpire(RepeatTaskListPresenterImpl::kRefreshKey));
    Json answer{{"ec", 200},
                {"data", Json{{"task", storedTask(1).toJson()}, {"bills", Json::array({billJson(1), billJson(2)})}}}};
    server->replyJson(kRepeatSubmitPath, answer);
    // Set up before Save, because the form's failed write leads to this second request without
    // further input.
    server->replyJson(QStringLiteral("/bill/listbypack"),
                      Json{{"ec", 200}, {"data", {{"list", Json::array({billJson(1), billJson(2)})}}}});
    open();
    fillSpendWithCoupon();
    click(QStringLiteral("repeatTaskSave"));
    ASSERT_TRUE(waitUntil([&] { return !page; }));
    EXPECT_FALSE(RepeatTaskDao().findById(Json(500)));
    ASSERT_TRUE(waitUntil([&] { return !server->requestsTo(QStringLiteral("/bill/listbypack")).empty(); }));
    // The run's bills are asked for by the pack id 900 taken from the answer, not by the task id
    // 500.
    EXPECT_EQ(server->requestsTo(QStringLiteral("/bill/listbypack"))[0].field(QStringLiteral("did")), "900");
    // Bills come in through the second request although the task itself still cannot be stored.
    ASSERT_TRUE(waitUntil([&] { return BillDao().listByPackId(QStringLiteral("A"), 900).size() == 2; }));
    EXPECT_EQ(toasts.texts(), QStringList{S::of().common_saved_refresh_later()});
    // The list's time stamp was taken back, so the list asks the server when it is next opened.
    EXPECT_TRUE(functions::isExpired(RepeatTaskListPresenterImpl::kRefreshKey, RepeatTaskListPresenterImpl::kFreshMs));
}

// No account was chosen either, yet the toast is about the amount, so a missing account does not
// stop a spending task ahead of it.
TEST_F(RepeatTaskFormTest, AZeroAmountIsRefusedBeforeAnythingIsSent) {
    open();
    page->setStart(QDate(2027, 1, 1));
    page->setRepeat(QStringLiteral("day"), std::nullopt);
    page->setBook(book(1));
    page->setType(0);
    page->setCategory(spendCategory(1));
    click(QStringLiteral("repeatTaskSave"));
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请输入金额")});
    pumpEvents(50);  // a short look for a request
    EXPECT_TRUE(server->requestsTo(kRepeatSubmitPath).empty());
    EXPECT_TRUE(pageShown());
}

// Builds the form once for each pair of theme and size, ten windows in all. The form itself is
// checked for contrast and layout; the amount dialog and the rule picker are just captured and
// kept as pictures.
TEST_F(RepeatTaskFormTest, LooksRightInBothThemesAndSizes) {
    store({cny(7, "工资卡"), cny(8, "信用卡")});
    for (const bool dark : {false, true}) {
        // Set before the window is made, so that its widgets are built in this theme from the
        // start.
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (const QSize size : {QSize(1000, 700), QSize(1200, 700), QSize(1800, 1200), QSize(800, 900), QSize(450, 800)}) {
            const QString tag = QStringLiteral("%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
            SCOPED_TRACE(tag.toStdString());
            window = std::make_unique<KitWindow>(size);
            open(storedTask(1));
            waitForStoredAccount();
            // Sets a rule with two values and an end date, so the rows carry longer texts than the
            // stored daily task would give them.
            page->setRepeat(QStringLiteral("month"), QStringList{QStringLiteral("1"), QStringLiteral("32")});
            page->setEnd(RepeatEnd{QStringLiteral("2027-06-30"), -1});
            runDeferred();
            QImage shot = screen_check::shot(window->window());
            // Captions in the theme's hint colour stand at about 2.2:1 by design.
            EXPECT_EQ(screen_check::lowContrastTexts(window->window(), shot, 2.0), QStringList());
            EXPECT_EQ(screen_check::formFaults(window->window(), {find(QStringLiteral("repeatTaskSave"))}).toStdString(), "");
            screen_check::keep(shot, QStringLiteral("repeattask"), QStringLiteral("form_") + tag);

            click(QStringLiteral("repeatMoneyRow"));
            runDeferred();
            shot = screen_check::shot(window->window());
            screen_check::keep(shot, QStringLiteral("repeattask"), QStringLiteral("money_") + tag);
            window->overlay()->closeTop();

            click(QStringLiteral("repeatRuleRow"));
            runDeferred();
            shot = screen_check::shot(window->window());
            screen_check::keep(shot, QStringLiteral("repeattask"), QStringLiteral("picker_") + tag);
            window->overlay()->closeTop();
            // Destroys the window with its form before the next size, so that lookups cannot find
            // widgets of the last round.
            window.reset();
        }
    }
    // The theme manager is shared by the whole process, so the light theme is put back for the
    // tests that follow.
    ThemeManager::instance().setValue(ThemeHelper::kWhite);
}

}  // namespace
