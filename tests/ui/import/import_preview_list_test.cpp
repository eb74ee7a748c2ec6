// The preview of a parsed batch with its keep and discard decision, and the
// history of imported batches with their deletion.
#include "bean/Bill.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "generated/l10n.h"
#include "import_fixture.h"
#include "ui/base/base.h"
#include "ui/import/ImportList.h"
#include "ui/import/ImportPreviewPage.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/VLRefreshIndicator.h"
#include "ui/widget/buttons.h"

#include <QLineEdit>

namespace {

// Runs the import preview page and the import history list against a fake server, and checks what
// they show, send, store and announce. The header rows are tested as plain data without a window,
// while the two fixtures open real pages and share the window, server, recorded events and toasts
// of their base. A reply is set before the action that asks for it, because the request may leave
// as soon as a page opens or a button is pressed. Where the state during a request matters, the
// reply is held, the page examined, and the reply then released.
const QString kConfirm = QStringLiteral("/import/confirmresult");
const QString kPacks = QStringLiteral("/import/packs");
const QString kDeletePack = QStringLiteral("/import/deletepack");

using Item = ImportPreviewPage::HeaderItem;

// The JSON must parse as a batch, since the result is dereferenced unchecked.
ImportPack packOf(const Json& json) { return *ImportPack::fromJson(json); }

// The owner "A" is the user the requests are sent for. Type 0 goes with a spending category and
// type 1 with an income category in the batches below. The time is 08:00 UTC on 1 March 2024.
Json billJson(qint64 id, int type, double money, const char* cate) {
    return Json{{"id", id},   {"userid", "A"},  {"type", type},         {"time", 1709280000},
                {"money", money}, {"status", 1}, {"catename", cate}};
}

// A count row needs a count above zero: a transfer count of 0 and a missing income count both
// leave their row out. The rows for new names take their value from the length of the list, so two
// new spending categories read as "2条".
TEST(ImportPreviewHeaderTest, SummaryRowsFollowWhatTheBatchHolds) {
    const QString summary = QStringLiteral("汇总");
    const QString bills = QStringLiteral("账单列表");
    struct Case {
        const char* name;
        Json pack;
        std::vector<Item> expected;
    };
    const Json twoBills = Json::array({billJson(1, 0, 12, "餐饮"), billJson(2, 1, 300, "工资")});
    // The bill heading depends on two numbers. With a count of 12 and 2 bills carried it says that
    // just 2 are shown; with 2 and 2 it gives the total alone; with no count the total falls back
    // to the 2 carried bills. A batch without bills has no such heading, which leaves the summary
    // row by itself.
    const std::vector<Case> cases = {
        {"everything, fewer bills carried than found",
         {{"id", 1}, {"count", 12}, {"spend_count", 10}, {"income_count", 2}, {"transfer_count", 0},
          {"new_accounts", {"花呗"}}, {"new_spend_cates", {"宠物", "旅行"}}, {"new_income_cates", {"红包"}},
          {"billlist", twoBills}},
         {{.name = summary, .group = true},
          {.name = QStringLiteral("新增账户"), .value = QStringLiteral("1条"), .names = QStringList{"花呗"}},
          {.name = QStringLiteral("新增支出分类"), .value = QStringLiteral("2条"), .names = QStringList{"宠物", "旅行"}},
          {.name = QStringLiteral("新增收入分类"), .value = QStringLiteral("1条"), .names = QStringList{"红包"}},
          {.name = QStringLiteral("支出账单"), .value = QStringLiteral("10条")},
          {.name = QStringLiteral("收入账单"), .value = QStringLiteral("2条")},
          {.name = bills, .value = QStringLiteral("共发现12条账单，此处仅展示了2条"), .group = true}}},
        {"nothing new, all bills carried, income missing",
         {{"id", 2}, {"count", 2}, {"spend_count", 1}, {"transfer_count", 1}, {"billlist", twoBills}},
         {{.name = summary, .group = true},
          {.name = QStringLiteral("支出账单"), .value = QStringLiteral("1条")},
          {.name = QStringLiteral("转账账单"), .value = QStringLiteral("1条")},
          {.name = bills, .value = QStringLiteral("共发现2条账单"), .group = true}}},
        {"no total given counts the carried bills",
         {{"id", 3}, {"billlist", twoBills}},
         {{.name = summary, .group = true}, {.name = bills, .value = QStringLiteral("共发现2条账单"), .group = true}}},
        {"no bills", {{"id", 4}, {"count", 0}}, {{.name = summary, .group = true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto items = ImportPreviewPage::headerItems(packOf(c.pack));
        // Must stop the test on a mismatch, because the loop runs over the actual rows and indexes
        // the expected ones, so a surplus row would read past their end.
        ASSERT_EQ(items.size(), c.expected.size());
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].name, c.expected[i].name) << i;
            EXPECT_EQ(items[i].value, c.expected[i].value) << i;
            EXPECT_EQ(items[i].names, c.expected[i].names) << i;
            EXPECT_EQ(items[i].group, c.expected[i].group) << i;
        }
    }
}

class ImportPreviewTest : public ImportScreenTest {
protected:
    // The wait's result is dropped and the cast decides: the caller gets null when the preview did
    // not become the current page.
    ImportPreviewPage* open(std::optional<ImportPack> pack) {
        gotoPage(window->home(), new ImportPreviewPage(std::move(pack)));
        (void)waitFor([&] { return qobject_cast<ImportPreviewPage*>(currentPage()) != nullptr; });
        return qobject_cast<ImportPreviewPage*>(currentPage());
    }
    // Claims 5 bills but carries 2, so the heading has to take its longer form. The id 31 comes
    // back as the "did" field of the decision, and the single new category gives the row that
    // opens the name sheet.
    static ImportPack twoBillPack() {
        return packOf({{"id", 31},
                       {"count", 5},
                       {"spend_count", 4},
                       {"income_count", 1},
                       {"new_spend_cates", {"宠物"}},
                       {"billlist", Json::array({billJson(1, 0, 12, "餐饮"), billJson(2, 1, 300, "工资")})}});
    }
    // The answer to a decision brings the batch's new category with its server id, 901. Finding
    // that id in the database afterwards proves that the answer was stored.
    static Json catesAnswer() {
        return ok({{"cates",
                    {{{"id", 901}, {"name", "宠物"}, {"type", 0}, {"userid", "A"}, {"parentid", -1}, {"level", 1}}}}});
    }
    // Gives null when the page has no such button, which the page without a batch relies on to
    // show that there is nothing to confirm.
    static ProcessButton* button(ImportPreviewPage* p, const char* name) {
        return p->findChild<ProcessButton*>(QString::fromLatin1(name));
    }
};

TEST_F(ImportPreviewTest, ShowsTheSummaryAndTheSampleBills) {
    ImportPreviewPage* p = open(twoBillPack());
    ASSERT_TRUE(p);
    QStringList titles;
    for (QLabel* l : p->findChildren<QLabel*>()) titles << l->text();
    for (const char* t : {"导入结果预览", "汇总", "新增支出分类", "支出账单", "收入账单", "账单列表",
                          "共发现5条账单，此处仅展示了2条", "餐饮", "工资", "取消导入", "确定导入"})
        EXPECT_TRUE(titles.contains(QString::fromUtf8(t))) << t;
    // Rows stand for the bills carried, 2, and not for the 5 the batch claims.
    EXPECT_EQ(p->findChildren<QWidget*>(QStringLiteral("importBillRow")).size(), 2);

    // The new names open in a list sheet.
    for (QWidget* item : p->findChildren<QWidget*>(QStringLiteral("importPreviewItem")))
        if (item->findChild<QLabel*>(QStringLiteral("importPreviewValue"))->text() == QStringLiteral("1条") &&
            item->findChildren<QLabel*>().first()->text() == QStringLiteral("新增支出分类"))
            click(item);
    (void)waitFor([&] { return window->overlay()->topRoute() != nullptr; });
    ASSERT_NE(window->overlay()->topRoute(), nullptr);
    QStringList sheetTexts;
    // Looks inside the sheet's route alone, so that a label on the page beneath cannot satisfy the
    // check.
    for (QLabel* l : window->overlay()->topRoute()->findChildren<QLabel*>()) sheetTexts << l->text();
    EXPECT_TRUE(sheetTexts.contains(QStringLiteral("宠物")));

    // Without a batch only the error shows.
    window->navigator()->pop();
    ImportPreviewPage* empty = open(std::nullopt);
    ASSERT_NE(empty->findChild<QLabel*>(QStringLiteral("importPreviewError")), nullptr);
    EXPECT_EQ(empty->findChild<QLabel*>(QStringLiteral("importPreviewError"))->text(), QStringLiteral("导入错误"));
    EXPECT_EQ(button(empty, "importPreviewConfirm"), nullptr);
}

TEST_F(ImportPreviewTest, KeepAndDiscardSendOneRequestSaveCategoriesAndClose) {
    struct Case {
        const char* name;
        const char* tapped;
        const char* v;
        QStringList events;
    };
    // Keeping sends "1" and announces two refreshes in this order; discarding sends "0" and
    // announces none.
    for (const Case& c : {Case{"keep", "importPreviewConfirm", "1", {"bill.main_refresh_force", "asset.refresh_force"}},
                          Case{"discard", "importPreviewCancel", "0", {}}}) {
        SCOPED_TRACE(c.name);
        // Without this the second round would find category 901 left over from the first and pass
        // even if discarding stored nothing.
        ASSERT_TRUE(CategoryDao().deleteAll().has_value());
        events.clear();
        server->clearRequests();
        server->replyJson(kConfirm, catesAnswer());
        // Has to come before the taps: an immediate answer could close the page before the
        // repeated taps are made.
        server->holdReplies(kConfirm);
        ImportPreviewPage* p = open(twoBillPack());
        // The page may be deleted once the answer arrives, so from then on it is followed through
        // this guarded pointer and not through p.
        QPointer<ImportPreviewPage> alive(p);
        // Quick double taps, and the other button, while the answer is out.
        click(button(p, c.tapped));
        click(button(p, c.tapped));
        // Direct calls bypass the buttons and whatever they do while loading, so the rule of one
        // request per decision has to hold in the page itself.
        p->confirmResult(true);
        p->confirmResult(false);
        click(button(p, "importPreviewConfirm"));
        click(button(p, "importPreviewCancel"));
        // Waits for at least one held request, not exactly one, so that a surplus request reaches
        // the exact count further down and fails there.
        ASSERT_TRUE(waitFor([&] { return server->heldCount() >= 1; }));
        pumpEvents(100);  // a short look: the other taps start nothing
        EXPECT_TRUE(button(p, c.tapped)->isLoading());
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        const char* other = std::string(c.tapped) == "importPreviewConfirm" ? "importPreviewCancel" : "importPreviewConfirm";
        EXPECT_FALSE(button(p, other)->isLoading());
        server->releaseHeld();
        // The page counts as closed when it is deleted or merely no longer current, since deletion
        // can come later than the change of page.
        ASSERT_TRUE(waitFor([&] { return alive.isNull() || currentPage() != alive; }));
        (void)waitFor([&] { return events.size() >= c.events.size(); });

        const auto sent = server->requestsTo(kConfirm);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].field("v"), c.v);
        EXPECT_EQ(sent[0].field("did"), "31");
        EXPECT_EQ(sent[0].field("uid"), "A");
        EXPECT_TRUE(CategoryDao().findById(Json(901))) << "categories are saved for both decisions";
        // Compares the whole list, so order and surplus events count too. For a discarded batch
        // the wait above ends at once, as it expects no event.
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(currentPage(), window->home());
    }
}

TEST_F(ImportPreviewTest, ARefusedDecisionLeavesBothButtonsUsable) {
    // An "ec" of 500 is the refusal, and its "em" text has to reach the user word for word as the
    // sole toast.
    server->replyJson(kConfirm, Json{{"ec", 500}, {"em", "稍后再试"}});
    ImportPreviewPage* p = open(twoBillPack());
    click(button(p, "importPreviewConfirm"));
    // The return to idle marks the refusal as handled; before that the button could still be
    // loading.
    ASSERT_TRUE(waitFor([&] { return p->confirmState() == ImportPreviewPage::kIdle; }));
    EXPECT_FALSE(button(p, "importPreviewConfirm")->isLoading());
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("稍后再试")});
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(currentPage(), p);
    // The opposite button is used for the second try. A second request shows that the refusal
    // lifted the lock on further decisions, and its "0" shows that the earlier choice was not
    // kept.
    click(button(p, "importPreviewCancel"));
    ASSERT_TRUE(waitFor([&] { return server->requestsTo(kConfirm).size() == 2; }));
    EXPECT_EQ(server->requestsTo(kConfirm)[1].field("v"), "0");
}

TEST_F(ImportPreviewTest, AKeptBatchStillRefreshesWhenThePreviewWasLeft) {
    server->replyJson(kConfirm, catesAnswer());
    // The held answer fixes the order under test: the page is gone first and the answer comes
    // second.
    server->holdReplies(kConfirm);
    ImportPreviewPage* p = open(twoBillPack());
    click(button(p, "importPreviewConfirm"));
    ASSERT_TRUE(waitFor([&] { return server->heldCount() >= 1; }));
    const QPointer<ImportPreviewPage> left(p);
    window->navigator()->pop();
    // Leaving the page does not prove that it was destroyed. Releasing the answer earlier could
    // let a page still alive do the work, and the test would prove nothing.
    ASSERT_TRUE(waitFor([&] { return left.isNull(); }));
    server->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    // Storing the category and announcing both refreshes must therefore not depend on the page
    // object.
    EXPECT_TRUE(CategoryDao().findById(Json(901)));
    EXPECT_EQ(currentPage(), window->home());
}

class ImportListTest : public ImportScreenTest {
protected:
    // Without a file the "info" key is left out altogether, not set to null, and the row then has
    // no file part.
    static Json packJson(qint64 id, const char* name, std::optional<const char*> file, qint64 count) {
        Json j = {{"id", id}, {"name", name}, {"time", 1709978707}, {"count", count}};
        if (file) j["info"] = Json{{"name", *file}};
        return j;
    }
    ImportList* open() {
        gotoPage(window->home(), new ImportList());
        ImportList* list = qobject_cast<ImportList*>(currentPage());
        // Both halves are needed: an indicator at rest may mean that loading has not begun, and a
        // request seen says nothing about its answer. A request left from an earlier opening would
        // satisfy the first half, so a test that opens the list again with a new reply clears the
        // requests first.
        waitFor([&] { return !server->requestsTo(kPacks).empty() && !list->indicator()->isRefreshing(); });
        EXPECT_TRUE(waitForLayout());
        return list;
    }
    static QStringList rowTexts(ImportList* list) {
        QStringList out;
        for (auto* item : list->findChildren<ImportPackItemWidget*>()) {
            // Visibility is asked relative to the list, so a row counts as shown even if a parent
            // of the list is hidden.
            if (!item->isVisibleTo(list)) continue;
            QStringList parts;
            // Takes just the labels whose object name starts with "importPack" and joins them,
            // giving for example "钱包导入|2024-03-09 18:05:07  3条" for a batch without a file.
            for (QLabel* l : item->findChildren<QLabel*>())
                if (l->objectName().startsWith(QStringLiteral("importPack"))) parts << l->text();
            out << parts.join(QLatin1Char('|'));
        }
        return out;
    }
    // User and batch id are the two keys by which the tests look these bills up again.
    static Bill billOfPack(qint64 id, qint64 packId) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("A");
        b.packId = packId;
        b.money = 5;
        b.time = 1709280000;
        b.status = Bill::STATUS_SYNCED;
        return b;
    }
    // Delete on the row, the warning, then the typed code.
    void deleteRow(ImportList* list, int index) {
        auto buttons = list->findChildren<QAbstractButton*>(QStringLiteral("importPackDelete"));
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_LT(index, buttons.size());
        buttons[index]->click();
        ASSERT_TRUE(waitFor([&] { return inOverlay<QLabel>("dialogMessage") != nullptr; }));
        EXPECT_EQ(inOverlay<QLabel>("dialogMessage")->text(),
                  QStringLiteral("确定要删除吗？同时会将此次导入的所有账单也一同删除，请谨慎操作！"));
        press("dialogConfirm");
        (void)waitFor([&] { return inOverlay<QLineEdit>("dialogField") != nullptr; });
        auto* field = inOverlay<QLineEdit>("dialogField");
        ASSERT_NE(field, nullptr);
        // The second dialog's message ends in the code to type: if it ended in 1234, then 1234
        // would be typed.
        QTest::keyClicks(field, inOverlay<QLabel>("dialogMessage")->text().right(4));
        press("dialogConfirm");
    }
};

TEST_F(ImportListTest, ShowsTheBatchesOrTheEmptyState) {
    // Set before the list opens because the rows show local time: 1709978707 is 10:05:07 UTC,
    // hence 18:05:07 in Shanghai.
    ScopedTimeZone zone("Asia/Shanghai");
    server->replyJson(kPacks, ok({{"list", {packJson(7, "卡账导入", "a.csv", 120), packJson(8, "钱包导入", std::nullopt, 3)}}}));
    ImportList* list = open();
    ASSERT_TRUE(list);
    EXPECT_EQ(rowTexts(list), (QStringList{QStringLiteral("卡账导入|文件：a.csv|2024-03-09 18:05:07  120条"),
                                           QStringLiteral("钱包导入|2024-03-09 18:05:07  3条")}));
    EXPECT_FALSE(list->findChild<EmptyListHintWidget*>()->isVisible());

    // A refused refresh keeps the list; the bar's button asks again.
    server->replyJson(kPacks, Json{{"ec", 500}, {"em", "忙"}});
    click(list->findChild<QWidget*>(QStringLiteral("importListRefresh")));
    // The first of the two requests came from opening the list, so the second belongs to the
    // refresh button.
    ASSERT_TRUE(waitFor([&] { return server->requestsTo(kPacks).size() == 2 && !list->indicator()->isRefreshing(); }));
    EXPECT_EQ(rowTexts(list).size(), 2);

    window->navigator()->pop();
    ASSERT_TRUE(waitFor([&] { return currentPage() == window->home(); }));
    // The helper waits for a request to the same path, and the two from before would end that wait
    // too early.
    server->clearRequests();
    // An explicit array is needed for an empty list, because empty braces would become a JSON
    // null.
    server->replyJson(kPacks, ok({{"list", Json::array()}}));
    list = open();
    EXPECT_TRUE(rowTexts(list).isEmpty());
    EXPECT_TRUE(list->findChild<EmptyListHintWidget*>()->isVisible());
    look(QStringLiteral("history_empty"));
}

TEST_F(ImportListTest, DeletingABatchRemovesItsRowAndLocalBillsThenRefreshes) {
    // Batch 7 owns two bills and batch 8 one; the bill of batch 8 shows whether a deletion reaches
    // too far.
    ASSERT_TRUE(BillDao().saveAll({billOfPack(1, 7), billOfPack(2, 7), billOfPack(3, 8)}));
    server->replyJson(kPacks, ok({{"list", {packJson(7, "卡账导入", "a.csv", 2), packJson(8, "钱包导入", "b.xls", 1)}}}));
    server->replyJson(kDeletePack, ok());
    ImportList* list = open();
    // Stays -1 if the event never comes. The handler counts at the moment of the event, so 0
    // proves that the bills were gone before listeners were told, and 2 would mean that they
    // reload stale bills.
    int billsLeftAtEvent = -1;
    onEvent = [&](const QString& name) {
        if (name == QStringLiteral("bill.main_refresh_local")) billsLeftAtEvent = int(BillDao().listByPackId("A", 7).size());
    };

    // A refused deletion keeps the row and the bills.
    server->replyJson(kDeletePack, Json{{"ec", 500}, {"em", "忙"}});
    deleteRow(list, 0);
    // The request reaching the server does not mean that its refusal was handled, hence the
    // further wait for the overlay to empty.
    ASSERT_TRUE(waitFor([&] { return server->requestsTo(kDeletePack).size() == 1; }));
    // Handled once the loading dialog has closed.
    (void)waitFor([&] { return window->overlay()->routeCount() == 0; });
    EXPECT_EQ(rowTexts(list).size(), 2);
    EXPECT_EQ(BillDao().listByPackId("A", 7).size(), 2);
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(window->overlay()->routeCount(), 0) << "the loading dialog closes";

    server->replyJson(kDeletePack, ok());
    deleteRow(list, 0);
    // The refused attempt sent no event, so the first one recorded belongs to this deletion.
    ASSERT_TRUE(waitFor([&] { return !events.isEmpty(); }));
    (void)waitFor([&] { return rowTexts(list).size() == 1 && window->overlay()->routeCount() == 0; });
    const auto sent = server->requestsTo(kDeletePack);
    // The refused request is still on record, which makes the accepted one the second, at index 1.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].field("did"), "7");
    EXPECT_EQ(sent[1].field("uid"), "A");
    EXPECT_EQ(rowTexts(list).size(), 1);
    EXPECT_TRUE(rowTexts(list).first().startsWith(QStringLiteral("钱包导入")));
    EXPECT_TRUE(BillDao().listByPackId("A", 7).isEmpty());
    // The other batch keeps its bill.
    EXPECT_EQ(BillDao().listByPackId("A", 8).size(), 1);
    EXPECT_EQ(events, QStringList{"bill.main_refresh_local"});
    EXPECT_EQ(billsLeftAtEvent, 0) << "the event follows the deletion";
    EXPECT_EQ(window->overlay()->routeCount(), 0);

    // The last one brings the empty state back.
    deleteRow(list, 0);
    // Events are not cleared in between, so two stand for the two successful deletions. Row 0 is
    // now batch 8, as batch 7 has left the list.
    ASSERT_TRUE(waitFor([&] { return events.size() == 2; }));
    (void)waitFor([&] { return rowTexts(list).isEmpty(); });
    EXPECT_TRUE(rowTexts(list).isEmpty());
    EXPECT_TRUE(list->findChild<EmptyListHintWidget*>()->isVisible());
}

TEST_F(ImportListTest, ScreensReadInBothThemesAndEverySize) {
    // Set once and used for the six openings below, two themes by three sizes. The long file name
    // shows how a row copes at a width of 450.
    server->replyJson(kPacks, ok({{"list", {packJson(7, "卡账导入", "账单导出-2024年3月全部明细.xlsx", 120),
                                            packJson(8, "钱包导入", std::nullopt, 3)}}}));
    for (bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            // The helpers work on the current window, so replacing it is enough to move them to
            // the next size.
            window = std::make_unique<KitWindow>(size);
            const QString tag =
                QStringLiteral("%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
            open();
            look(QStringLiteral("history_") + tag);
            window->navigator()->pop();
            ASSERT_TRUE(waitFor([&] { return currentPage() == window->home(); }));
            gotoPage(window->home(), new ImportPreviewPage(packOf(
                                         {{"id", 31},
                                          {"count", 5},
                                          {"spend_count", 4},
                                          {"income_count", 1},
                                          {"new_accounts", {"花呗"}},
                                          {"new_spend_cates", {"宠物"}},
                                          {"billlist", Json::array({billJson(1, 0, 12, "餐饮"),
                                                                    billJson(2, 1, 300, "工资")})}})));
            look(QStringLiteral("preview_") + tag);
            window->navigator()->pop();
            ASSERT_TRUE(waitFor([&] { return currentPage() == window->home(); }));
        }
    }
    // The theme manager is a singleton and would carry the last theme, dark, into later tests.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
