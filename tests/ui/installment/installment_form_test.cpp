// The installment form as a user meets it: the checks of each step, the
// live tips, the preview gate, and what saving sends and stores.
#include "database/CategoryDao.h"
#include "database/InstallmentDao.h"
#include "generated/l10n.h"
#include "ui/billflag/BillFlagDialog.h"
#include "ui/cycle/widget/BillFlagSettingWidget.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/cycle/installment/list/InstallmentListPage.h"
#include "ui/installment/InstallmentPlanBillsSheet.h"
#include "ui/installment/installment_fixture.h"
#include "support/ScreenCheck.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/buttons.h"

#include <QCalendarWidget>
#include <QLayout>

namespace {

// Walks the three-step installment form from the name and card, through category and remark, to
// the plan, and checks the refusals, live tips, preview, request and stored result. The fixture's
// helpers take two shortcuts: one fills the first two steps and arrives at the plan page, the
// other also previews a plan of 100 in 3 periods so that saving becomes possible. Saving opens a
// dialog that is recorded, so a test runs its confirm callback by hand and then waits for the
// server's answer. Expected dates and finished periods depend on the fixture's clock, 14 December
// 2026 at 20:00, and server, toasts and events are shared through the base.
Asset creditCard(qint64 id) {
    Asset a;
    a.assetId = id;
    a.userid = QStringLiteral("A");
    a.name = QStringLiteral("Card %1").arg(id);
    a.type = Asset::TYPE_CREDIT;
    a.stype = 21;
    a.icon = QStringLiteral("bank_card");
    a.createtime = 1700000000;
    return a;
}

// Id 41 is what the form must carry on as the plan's category; a test that needs another id
// changes its own copy.
Category food() {
    Category c;
    c.id = 41;
    c.name = QStringLiteral("Food");
    c.type = 0;
    c.bookId = 7;
    return c;
}

// The helpers that return a page give null on failure, since a fatal assertion is allowed only in
// functions returning void. The calling test has to assert on the pointer.
class InstallmentFormTest : public InstallmentTestBase {
protected:
    // Fills steps 1 and 2 and arrives at the plan page.
    InstallmentSubmitPage2* toPlanPage(const Category& category = food()) {
        openForm();
        type(child<QLineEdit>(QStringLiteral("installmentName")), QStringLiteral("Phone"));
        // Sets the card directly, without the picker. It has to be there before the next button is
        // pressed, because the first step refuses to go on without an account.
        form()->findChild<InstallmentSubmitPage0*>()->setAccount(creditCard(5));
        click(child(QStringLiteral("installmentNext")));
        auto* p1 = form()->findChild<InstallmentSubmitPage1*>();
        // The step and the toasts in the message tell which check held the form back.
        EXPECT_NE(p1, nullptr) << form()->step() << " " << toastTexts().join(QLatin1Char('|')).toStdString();
        if (!p1) return nullptr;
        // The second step refuses to continue without a category, so this too comes before its
        // button.
        p1->setCategory(category);
        click(p1->findChild<QWidget*>(QStringLiteral("installmentNext")));
        return form()->findChild<InstallmentSubmitPage2*>();
    }
    // The plan page of a plan of 100 in 3 periods, previewed so that its
    // save button shows, with the answer the server will give.
    InstallmentSubmitPage2* readyToSave(const Json& answer, const Category& category = food()) {
        InstallmentSubmitPage2* p = toPlanPage(category);
        if (!p) return nullptr;
        p->setStartDate(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        type(p->moneyField(), QStringLiteral("100"));
        type(p->countField(), QStringLiteral("3"));
        click(p->findChild<QWidget*>(QStringLiteral("installmentPlanButton")));
        // No sheet means that the plan was refused, and the save button would then never show.
        if (!window->overlay()->topRoute()) return nullptr;
        window->overlay()->topRoute()->close();
        // The save button appears with a delay after the preview, so it is waited for and not read
        // at once.
        if (!waitUntil([&] { return p->saveButton()->isVisibleTo(p); })) return nullptr;
        // Nothing is sent before the save button is pressed, so it is early enough to set the
        // answer here.
        server->replyJson(QStringLiteral("/installment/submit"), answer);
        return p;
    }
    // Texts hard to read, apart from the steps not yet reached.
    std::string lowContrast(const QImage& shot) const {
        QStringList out = screen_check::lowContrastTexts(window->window(), shot);
        // Labels of steps not yet reached are left out by the start of their entry; what remains
        // is joined into one text, empty when nothing is hard to read.
        out.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("installmentStepIdle")); });
        return out.join(QLatin1Char('|')).toStdString();
    }
    static void type(QLineEdit* field, const QString& text) {
        // Typed keys are added to what a field holds, so it is emptied first and each call
        // replaces the old entry. Real key presses also drive the live tips as a user would.
        field->clear();
        field->setFocus();
        QTest::keyClicks(field, text);
    }
};

}  // namespace

TEST_F(InstallmentFormTest, FirstStepsRefuseMissingEntries) {
    // Stamps the refresh key first, so that it does not count as expired when the card picker
    // opens.
    ASSERT_TRUE(functions::recordExpire(QString::fromLatin1(ChooseAssetSheetWidget::kRefreshKey)));
    store(creditCard(5));
    store(account(6, 10));
    ASSERT_NE(openForm(), nullptr);
    EXPECT_EQ(form()->step(), 0);

    // Three spaces must count as no name, which shows that the check looks at the trimmed text.
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("installmentName")), QStringLiteral("   "));
    click(child(QStringLiteral("installmentNext")));
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("请输入名称")});
    EXPECT_EQ(form()->step(), 0);

    // Typed after the three spaces still in the field, so there are blanks on both sides, yet the
    // stored name further down has to be plain "iPhone".
    QTest::keyClicks(child<QLineEdit>(QStringLiteral("installmentName")), QStringLiteral(" iPhone "));
    click(child(QStringLiteral("installmentNext")));
    EXPECT_EQ(toastTexts().last(), QStringLiteral("请选择扣款账户"));

    // The card picker offers credit cards only.
    click(child(QStringLiteral("installmentAccountRow")));
    auto* picker = loadedSheet<ChooseAssetSheetWidget>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->options().assetType, Asset::TYPE_CREDIT);
    const auto rows = picker->findChildren<QWidget*>(QStringLiteral("chooseAssetRow"));
    // Two assets were stored, 5 and 6, and the one row left belongs to the credit card.
    ASSERT_EQ(rows.size(), 1);
    click(rows.front());
    // The outcome of the wait is ignored because the next line checks the same text and reports
    // the actual one on failure.
    waitUntil([this] { return child<QLabel>(QStringLiteral("installmentAccountText"))->text() == QStringLiteral("Card 5"); });
    EXPECT_EQ(child<QLabel>(QStringLiteral("installmentAccountText"))->text(), QStringLiteral("Card 5"));

    click(child(QStringLiteral("installmentNext")));
    EXPECT_EQ(form()->step(), 1);
    EXPECT_EQ(form()->installment().name, QStringLiteral("iPhone"));
    EXPECT_EQ(form()->installment().assetid, 5);

    auto* p1 = form()->findChild<InstallmentSubmitPage1*>();
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->remarkField()->text(), QStringLiteral("iPhone")) << "the remark starts as the name";
    // The flag row opens the bill flag dialog.
    auto* flagRow = p1->findChild<BillFlagSettingWidget*>();
    ASSERT_NE(flagRow, nullptr);
    click(flagRow);
    EXPECT_NE(top<BillFlagDialog>(), nullptr);
    ASSERT_NE(window->overlay()->topRoute(), nullptr);
    // Closes the flag dialog, so that the sheet looked up later is the one its own row opened.
    window->overlay()->topRoute()->close();
    runDeferred();
    click(p1->findChild<QWidget*>(QStringLiteral("installmentNext")));
    // Toasts pile up over the test, so from the second one on just the latest is compared.
    EXPECT_EQ(toastTexts().last(), QStringLiteral("请选择账单分类"));
    EXPECT_EQ(form()->step(), 1);

    // The category road starts with the book chooser over every book.
    click(p1->findChild<QWidget*>(QStringLiteral("installmentCategoryRow")));
    auto* books = loadedSheet<ChooseBookSheet>();
    ASSERT_NE(books, nullptr);
    EXPECT_EQ(books->visibleFilter(), -1);
    window->overlay()->topRoute()->close();
    runDeferred();

    p1->setCategory(food());
    // The remark was prefilled from the name, and emptying it must not bring the name back when
    // the step is left.
    p1->remarkField()->clear();
    click(p1->findChild<QWidget*>(QStringLiteral("installmentNext")));
    EXPECT_EQ(form()->step(), 2);
    const InstallmentData& d = *form()->installment().data;
    EXPECT_EQ(d.cateid, 41);
    EXPECT_EQ(d.remark, QString()) << "a cleared remark stays empty";
    // With no picture chosen the field has no value at all, which differs from an empty list.
    EXPECT_FALSE(d.images.has_value());
    EXPECT_EQ(d.billflag, 0);
}

TEST_F(InstallmentFormTest, TipsFollowTheTyping) {
    InstallmentSubmitPage2* p = toPlanPage();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->moneyTips()->isVisibleTo(p));
    type(p->moneyField(), QStringLiteral("100"));
    EXPECT_FALSE(p->moneyTips()->isVisibleTo(p)) << "no count yet";
    type(p->countField(), QStringLiteral("3"));
    EXPECT_TRUE(p->moneyTips()->isVisibleTo(p));
    // 100 over 3 is 33.33 with one cent left, and the default rule gives that cent to the first
    // period: 33.34 + 33.33 + 33.33 = 100.
    EXPECT_EQ(p->moneyTips()->text(), QStringLiteral("首期扣除本金 33.34 ，后续每期扣除本金 33.33"));

    // The remainder rule from its sheet.
    click(p->findChild<QWidget*>(QStringLiteral("installmentLeftTypeRow")));
    auto* left = top<SimpleOptionListSheet>();
    ASSERT_NE(left, nullptr);
    ASSERT_EQ(left->shownList().size(), 4u);
    // Index 1 is the second of the four rules, the one that gives the remainder to the last
    // period.
    QWidget* row = left->rowsBox()->layout()->itemAt(1)->widget();
    click(row);
    // The same cent moves to the end: 33.33 + 33.33 + 33.34 = 100. The tip changes without any
    // further typing.
    EXPECT_EQ(p->moneyTips()->text(), QStringLiteral("每期扣除本金 33.33 ，最后一期扣除本金 33.34"));
    EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("installmentLeftTypeText"))->text(), QStringLiteral("均分-尾期"));

    type(p->countField(), QStringLiteral("12"));
    type(p->moneyField(), QStringLiteral("120"));
    // 120 over 12 leaves no remainder, so one sentence covers every period although the
    // last-period rule is still chosen.
    EXPECT_EQ(p->moneyTips()->text(), QStringLiteral("每期扣除本金 10.00"));
    type(p->feeField(), QStringLiteral("36"));
    // 36 over 12 is 3.00 per period under the default interest rule.
    EXPECT_EQ(p->feeTips()->text(), QStringLiteral("每期扣除利息 3.00"));

    click(p->findChild<QWidget*>(QStringLiteral("installmentFeeTypeRow")));
    auto* fee = top<SimpleOptionListSheet>();
    ASSERT_NE(fee, nullptr);
    // The second interest rule charges the full 36.00 in the first period and nothing after it; it
    // is stored as "first".
    click(fee->rowsBox()->layout()->itemAt(1)->widget());
    EXPECT_EQ(p->feeTips()->text(), QStringLiteral("从第一期扣除利息 36.00 ，后续每期将再无利息"));
    EXPECT_EQ(form()->installment().data->feetype, QStringLiteral("first"));

    // A count of 0 allows no division, so both tips disappear and do not keep their last text.
    type(p->countField(), QStringLiteral("0"));
    EXPECT_FALSE(p->moneyTips()->isVisibleTo(p));
    EXPECT_FALSE(p->feeTips()->isVisibleTo(p));
}

TEST_F(InstallmentFormTest, ACommaDecimalKeyboardTypesPrincipalAndInterestToTheCent) {
    // Set before the form is opened, so that its fields are created under the German locale.
    ScopedLocale german("de_DE");
    InstallmentSubmitPage2* p = toPlanPage();
    ASSERT_NE(p, nullptr);
    type(p->countField(), QStringLiteral("3"));
    // The comma is the decimal sign here: 100,5 is 100.50, or 33.50 for each of 3 periods, and 3,3
    // is 3.30, or 1.10. Dropping the comma would give 1005 and 33. The tips still print a point.
    type(p->moneyField(), QStringLiteral("100,5"));
    type(p->feeField(), QStringLiteral("3,3"));
    EXPECT_EQ(p->moneyTips()->text(), QStringLiteral("每期扣除本金 33.50"));
    EXPECT_EQ(p->feeTips()->text(), QStringLiteral("每期扣除利息 1.10"));
}

TEST_F(InstallmentFormTest, PlanPageChecksAndPeriodsDone) {
    InstallmentSubmitPage2* p = toPlanPage();
    ASSERT_NE(p, nullptr);
    // Pressed again after each entry, this button reveals the order of the checks: start date,
    // then total amount, then number of periods.
    click(p->findChild<QWidget*>(QStringLiteral("installmentPlanButton")));
    EXPECT_EQ(toastTexts().last(), QStringLiteral("请选择开始日期"));
    click(p->findChild<QWidget*>(QStringLiteral("installmentDoneRow")));
    EXPECT_EQ(toastTexts().last(), QStringLiteral("请选择开始日期"));

    click(p->findChild<QWidget*>(QStringLiteral("installmentStartRow")));
    ASSERT_NE(top<DatePickerWidget>(), nullptr);
    window->overlay()->topRoute()->close();
    runDeferred();

    // The count of finished periods goes by day and not by hour: the period of 14 December is left
    // out although the clock says 20:00 and the start time is 09:30. No total is entered yet, so
    // nothing limits the 3.
    p->setStartDate(QDateTime(QDate(2026, 9, 14), QTime(9, 30)));
    EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("installmentStartText"))->text(), QStringLiteral("2026-09-14"));
    EXPECT_EQ(p->doneField()->text(), QStringLiteral("3")) << "14 Sep, Oct, Nov lie before today";
    click(p->findChild<QWidget*>(QStringLiteral("installmentPlanButton")));
    EXPECT_EQ(toastTexts().last(), QStringLiteral("请输入分期总金额"));
    type(p->moneyField(), QStringLiteral("1000"));
    click(p->findChild<QWidget*>(QStringLiteral("installmentPlanButton")));
    EXPECT_EQ(toastTexts().last(), QStringLiteral("请输入总期数"));
    // Typing the total recalculates the finished periods, and the 3 from the dates are cut to 2.
    type(p->countField(), QStringLiteral("2"));
    EXPECT_EQ(p->doneField()->text(), QStringLiteral("2")) << "never more than the periods";

    click(p->findChild<QWidget*>(QStringLiteral("installmentDoneRow")));
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().title, QStringLiteral("已执行期数"));
    // Just the end of the explanation is compared, the part that holds the result; the full
    // message is printed on failure.
    EXPECT_TRUE(dialogs.back().message.endsWith(QStringLiteral("所以已执行期数为 2"))) << dialogs.back().message.toStdString();

    // The start now lies after the clock's 14 December, and the field becomes empty instead of
    // showing 0.
    p->setStartDate(QDateTime(QDate(2027, 1, 3), QTime(9, 30)));
    EXPECT_EQ(p->doneField()->text(), QString()) << "a future start has run nothing";
}

// Late on the day the clocks go back (25 hours), the start picker opens on
// today and marks only the today chip; its yesterday chip is the day before.
TEST_F(InstallmentFormTest, TheStartPickerMarksTheDayItKeepsOnAClockChangeDay) {
    // Comes before the clock is set, because the date below is turned into an instant by way of
    // the local zone.
    ScopedTimeZone berlin("Europe/Berlin");
    // At 23:30 on this day, going back 24 hours lands on 00:30 of the same 25 October, since the
    // day has 25 hours. Yesterday must therefore be found by calendar day, or two chips would
    // stand for one date.
    clock.set(QDateTime(QDate(2026, 10, 25), QTime(23, 30)).toMSecsSinceEpoch());
    InstallmentSubmitPage2* p = toPlanPage();
    ASSERT_NE(p, nullptr);
    click(p->findChild<QWidget*>(QStringLiteral("installmentStartRow")));
    auto* picker = top<DatePickerWidget>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2026, 10, 25));
    // Bold type is how a chip shows its mark. Collecting the names of the marked chips makes a
    // second one show up in the comparison.
    QStringList marked;
    for (const char* name : {"chipToday", "chipYesterday", "chipQiantian"}) {
        auto* chip = picker->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(chip, nullptr) << name;
        if (chip->findChild<QLabel*>(QStringLiteral("chipLabel"))->font().bold()) marked << QString::fromLatin1(name);
    }
    EXPECT_EQ(marked.join(u' ').toStdString(), "chipToday");
    click(picker->findChild<QWidget*>(QStringLiteral("chipYesterday")));
    EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("installmentStartText"))->text().toStdString(), "2026-10-24");
}

TEST_F(InstallmentFormTest, SaveAppearsAfterThePreviewAndSendsThePlan) {
    InstallmentSubmitPage2* p = toPlanPage();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->saveButton()->isVisibleTo(p));
    // With this start one period is finished: 30 November lies before the clock's 14 December,
    // while the next, 30 December, lies after it. The request is expected to carry that 1 as its
    // "count".
    p->setStartDate(QDateTime(QDate(2026, 11, 30), QTime(9, 30)));
    type(p->moneyField(), QStringLiteral("1000"));
    type(p->countField(), QStringLiteral("12"));
    type(p->feeField(), QStringLiteral("30"));

    QWidget* planButton = p->findChild<QWidget*>(QStringLiteral("installmentPlanButton"));
    ASSERT_NE(planButton, nullptr);
    // Clicks without the fixture's helper, which would also run deferred work before the button
    // could be read.
    QTest::mouseClick(planButton, Qt::LeftButton, {}, planButton->rect().center());
    // Read before any event is handled: the save button waits a second.
    EXPECT_FALSE(p->saveButton()->isVisibleTo(p)) << "a second passes first";
    runDeferred();
    auto* sheet = top<InstallmentPlanBillsSheet>();
    ASSERT_NE(sheet, nullptr);
    // One row per period, and the total to pay is principal plus interest, 1000 + 30 = 1030.
    EXPECT_EQ(sheet->shownList().size(), 12u);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("planTotalPay"))->text(), QStringLiteral("1030.00"));
    window->overlay()->topRoute()->close();
    waitUntil([&] { return p->saveButton()->isVisibleTo(p); });
    ASSERT_TRUE(p->saveButton()->isVisibleTo(p));

    // The answer carries the ids the server gives out, plan 900 and its first bill 801, and these
    // are the ones looked for in the database later.
    Installment stored = Installment::newInstance();
    stored.dataId = 900;
    stored.name = QStringLiteral("Phone");
    stored.packId = 77;
    Bill due = bill(801, Bill::TYPE_SPEND, 85.84);
    server->replyJson(QStringLiteral("/installment/submit"),
                      Json{{"ec", 200}, {"data", {{"install", stored.toJson()}, {"bills", Json::array({due.toJson()})}}}});
    click(p->saveButton());
    ASSERT_FALSE(dialogs.empty());
    EXPECT_EQ(dialogs.back().message, QStringLiteral("确定要提交此分期信息吗？"));
    // Nothing is sent until this callback runs; pressing save merely asks the question.
    dialogs.back().options.confirmCallback();
    waitUntil([this] { return form() == nullptr; });
    EXPECT_EQ(form(), nullptr) << "the form closes";

    const auto reqs = server->requestsTo(QStringLiteral("/installment/submit"));
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs.front().field(QStringLiteral("uid")), QStringLiteral("A"));
    // The "v" field holds the whole plan as JSON text and has to be parsed before its members can
    // be compared.
    const Json v = Json::parse(reqs.front().field(QStringLiteral("v")).toStdString());
    // Keys are gathered in the order they appear, so the comparison covers the field order as well
    // as missing or surplus fields.
    QStringList keys;
    for (const auto& [k, val] : v.items()) keys << QString::fromStdString(k);
    EXPECT_EQ(keys.join(QLatin1Char(',')),
              QStringLiteral("id,name,userid,assetid,type,starttime,updatetime,createtime,totalcount,count,"
                             "totalmoney,totalfee,money,fee,status,packid,incount,data"));
    // A new plan has neither an id nor a batch id, but both keys are still sent, with null as
    // their value.
    EXPECT_TRUE(v["id"].is_null());
    EXPECT_TRUE(v["packid"].is_null());
    EXPECT_EQ(v["name"], "Phone");
    EXPECT_EQ(v["userid"], "A");
    EXPECT_EQ(v["assetid"], 5);
    EXPECT_EQ(v["totalcount"], 12);
    EXPECT_EQ(v["count"], 1);
    EXPECT_EQ(v["totalmoney"], 1000.0);
    EXPECT_EQ(v["totalfee"], 30.0);
    EXPECT_EQ(v["incount"], 1);
    // The start keeps its time of day, 09:30, and is sent in seconds, not milliseconds.
    EXPECT_EQ(v["starttime"], QDateTime(QDate(2026, 11, 30), QTime(9, 30)).toSecsSinceEpoch());

    // Both the plan and its bill must be stored from the answer, not from the entries, since the
    // form never knew these ids.
    EXPECT_TRUE(InstallmentDao().findById(Json(900)).has_value());
    EXPECT_TRUE(storedBill(801).has_value());
    // The order is part of the check: assets first, then bills, then the plan list.
    EXPECT_EQ(events, (QStringList{"asset.refresh_force", "bill.main_refresh_local", "install_refresh_loc"}));
}

// The plan's category was made here and the sync exchanged it for the
// server's while the form was open: the plan goes out under the server's
// category, the one its bills file under.
TEST_F(InstallmentFormTest, ACategoryExchangedMeanwhileGoesOutAsTheServersCategory) {
    Category mine = food();
    // Replaces the fixed id with a generated one, as a category made on this device would have.
    mine.id = functions::generateIdWith(1765000000000, 6);
    mine.userid = QStringLiteral("A");
    ASSERT_TRUE(CategoryDao().saveAll({mine}));
    // The form has to hold the old category before the exchange, so this step comes first. The
    // refusal is enough as an answer, because the test looks just at what was sent.
    InstallmentSubmitPage2* p = readyToSave(Json{{"ec", 500}, {"em", "busy"}}, mine);
    ASSERT_NE(p, nullptr);
    Category theirs = mine;
    theirs.id = 900;
    // Swaps the category in the database behind the open form, which was handed the old one; the
    // form must look up the successor when it sends.
    ASSERT_TRUE(CategoryDao().refileUnsentBills(*mine.id, theirs, QStringLiteral("A")));

    click(p->saveButton());
    ASSERT_FALSE(dialogs.empty());
    dialogs.back().options.confirmCallback();
    ASSERT_TRUE(waitUntil([this] { return !server->requestsTo(QStringLiteral("/installment/submit")).empty(); }));
    const Json v =
        Json::parse(server->requestsTo(QStringLiteral("/installment/submit")).front().field(QStringLiteral("v")).toStdString());
    // The new category has to appear twice, as a bare id and inside the nested category text,
    // which is parsed a second time on the next line.
    EXPECT_EQ(v["data"]["cateid"], 900);
    EXPECT_EQ(Json::parse(v["data"]["category"].get<std::string>())["id"], 900) << "sent as JSON text";
}

TEST_F(InstallmentFormTest, AFailedSaveKeepsTheEntries) {
    InstallmentSubmitPage2* p = readyToSave(Json{{"ec", 500}, {"em", "busy"}});
    ASSERT_NE(p, nullptr);
    click(p->saveButton());
    ASSERT_FALSE(dialogs.empty());
    dialogs.back().options.confirmCallback();
    // The refusal is told once its answer was read.
    waitUntil([&] { return !p->isSaving() && toastTexts().contains(QStringLiteral("busy")); });
    EXPECT_FALSE(p->isSaving());
    // The same page object is still there, so the entries were kept and not filled in again on a
    // new page.
    EXPECT_EQ(form()->findChild<InstallmentSubmitPage2*>(), p);
    EXPECT_EQ(p->moneyField()->text(), QStringLiteral("100"));
    EXPECT_FALSE(p->saveButton()->isLoading());
    EXPECT_TRUE(events.isEmpty());
}

// The server made the plan but its answer names none: the form closes (a
// second press would make a second plan), says the plan appears after the
// next refresh, and the plan list asks the server next time.
TEST_F(InstallmentFormTest, AnAcceptedAnswerWithoutThePlanClosesTheForm) {
    // The key is stamped as fresh beforehand; otherwise it would count as expired at the end even
    // if the form had done nothing.
    ASSERT_TRUE(functions::recordExpire(InstallmentListPresenterImpl::kRefreshKey));
    InstallmentSubmitPage2* p = readyToSave(Json{{"ec", 200}, {"data", Json::object()}});
    ASSERT_NE(p, nullptr);
    // Closing the form deletes its pages, so the guarded pointer tells whether a second confirm is
    // still possible and later when the page is gone.
    QPointer<InstallmentSubmitPage2> plan(p);
    click(p->saveButton());
    ASSERT_FALSE(dialogs.empty());
    dialogs.back().options.confirmCallback();
    if (plan) dialogs.back().options.confirmCallback();  // a second confirm sends nothing
    ASSERT_TRUE(waitUntil([&] { return !plan; }));
    // Waits for requests under way, so that a second submission would be included in the count
    // that follows.
    EXPECT_TRUE(waitForRequests());
    EXPECT_EQ(server->requestsTo(QStringLiteral("/installment/submit")).size(), 1u);
    EXPECT_EQ(toasts.texts(), QStringList{S::of().common_saved_refresh_later()});
    EXPECT_TRUE(functions::isExpired(InstallmentListPresenterImpl::kRefreshKey, InstallmentListPresenterImpl::kFreshMs));
    // Without bills in the answer there is nothing to refresh for accounts or bills, so just the
    // plan list is told.
    EXPECT_EQ(events, QStringList{"install_refresh_loc"});
}

TEST_F(InstallmentFormTest, PlanSheetHeaderAndLongPlans) {
    Installment plan = Installment::newInstance();
    plan.totalMoney = 1000;
    plan.totalFee = 30;
    // The sheet stops at 120 rows while the totals still cover the whole plan of 150 periods: 1000
    // principal, 30 interest and 1030 to pay.
    plan.totalCount = 150;
    plan.startInSec = QDateTime(QDate(2026, 1, 15), QTime(0, 0)).toSecsSinceEpoch();
    // Opened straight from a plan, without the form, so the sheet depends on nothing but the
    // amounts, count and start given here.
    InstallmentPlanBillsSheet::show(window->home(), plan);
    runDeferred();
    auto* sheet = top<InstallmentPlanBillsSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->shownList().size(), 120u);
    auto* sub = sheet->findChild<QLabel*>(QStringLiteral("sheetSubtitle"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->text(), QStringLiteral("最多展示120头条预览数据"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("planTotalMoney"))->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("planTotalFee"))->text(), QStringLiteral("30.00"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("planTotalPay"))->text(), QStringLiteral("1030.00"));
}

TEST_F(InstallmentFormTest, LooksRightInBothThemes) {
    // Ten rounds, two themes by five sizes, with a new window in each, so that no layout carries
    // over.
    for (const bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (const QSize size : {QSize(1000, 700), QSize(1200, 700), QSize(1800, 1200), QSize(800, 900), QSize(450, 800)}) {
            SCOPED_TRACE((dark ? "dark " : "light ") + std::to_string(size.width()));
            const QString tag = QStringLiteral("%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
            window = std::make_unique<KitWindow>(size);
            openForm();
            QImage shot = screen_check::shot(window->window());
            EXPECT_EQ(lowContrast(shot), "");
            EXPECT_EQ(screen_check::formFaults(window->window(), {child(QStringLiteral("installmentName")),
                                                                  child(QStringLiteral("installmentNext"))}).toStdString(),
                      "");
            screen_check::keep(shot, QStringLiteral("installment"), QStringLiteral("step1_") + tag);
            // The first two steps are filled by hand here, because the shortcut would pass the
            // second step without a chance to take its picture.
            type(child<QLineEdit>(QStringLiteral("installmentName")), QStringLiteral("Phone"));
            form()->findChild<InstallmentSubmitPage0*>()->setAccount(creditCard(5));
            click(child(QStringLiteral("installmentNext")));
            shot = screen_check::shot(window->window());
            EXPECT_EQ(lowContrast(shot), "");
            screen_check::keep(shot, QStringLiteral("installment"), QStringLiteral("step2_") + tag);
            window->navigator()->pop();
            // The shortcut below opens a form of its own, so the first one has to be gone before
            // it.
            ASSERT_TRUE(waitUntil([&] { return form() == nullptr; }));

            InstallmentSubmitPage2* p = toPlanPage();
            ASSERT_NE(p, nullptr);
            p->setStartDate(QDateTime(QDate(2026, 10, 31), QTime(9, 30)));
            type(p->moneyField(), QStringLiteral("5000"));
            type(p->countField(), QStringLiteral("7"));
            type(p->feeField(), QStringLiteral("36"));
            // Takes the focus from the interest field before the picture is taken.
            p->setFocus();
            runDeferred();
            shot = screen_check::shot(window->window());
            EXPECT_EQ(lowContrast(shot), "");
            screen_check::keep(shot, QStringLiteral("installment"), QStringLiteral("step3_") + tag);

            click(p->findChild<QWidget*>(QStringLiteral("installmentPlanButton")));
            // The page under the scrim is dimmed on purpose: read the sheet.
            auto* sheet = top<InstallmentPlanBillsSheet>();
            ASSERT_NE(sheet, nullptr);
            const QImage sheetShot = screen_check::shot(sheet);
            EXPECT_EQ(screen_check::lowContrastTexts(sheet, sheetShot).join(QLatin1Char('|')).toStdString(), "");
            shot = screen_check::shot(window->window());
            screen_check::keep(shot, QStringLiteral("installment"), QStringLiteral("plan_") + tag);
            // The sheet must be closed before the page is checked, and the save button then needs
            // its delay before it can be measured.
            window->overlay()->topRoute()->close();
            // Saving stays in reach however long the page is.
            ASSERT_TRUE(waitUntil([p] { return p->saveButton()->isVisibleTo(p); }));
            EXPECT_EQ(screen_check::formFaults(window->window(), {p->saveButton(), p->moneyField()}).toStdString(), "");
            screen_check::keep(screen_check::shot(window->window()), QStringLiteral("installment"),
                               QStringLiteral("step3_saving_") + tag);
        }
    }
    // The theme manager is shared by the whole program, so the last round's dark theme would
    // otherwise stay for later tests.
    ThemeManager::instance().setValue(ThemeHelper::kWhite);
}
