// Bill rows and group headers as a user sees them: what each line says, how
// the parts are arranged, the marks for reimbursed, unsynchronised, flagged
// and shared bills, the selection box and what a tap opens.
#include "bill_fixture.h"
#include "../search/shots.h"

#include "account/AccountManager.h"
#include "bean/User.h"
#include "support/KitWindow.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/bill/widget/BillItemRoutes.h"
#include "ui/bill/widget/SpanTextView.h"
#include "ui/bill/widget/bill_item.h"
#include "ui/theme/ThemeManager.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Builds real bill rows and group headers through the bill_item functions, lays them out off a
// list, and reads the result back from child widgets found by object name. row() gives a themed,
// shown and laid-out row, part() finds a piece of it, and textOf() reads what that piece says.
// Login state and tap routes are shared by the whole process, so they are reset around each test,
// and a test that cares whose bill it shows logs in first. Later tests cover taps, slide actions,
// headers, import and planned rows, and a whole day's list.
class BillRowsTest : public BillTestBase {
protected:
    // The base fixture goes first, then the account state is cleared before init, so a login from
    // an earlier test cannot leak in. TearDown undoes these steps in reverse order.
    void SetUp() override {
        BillTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        BillItemRoutes::instance() = BillItemRoutes::defaults();
    }
    void TearDown() override {
        BillItemRoutes::instance() = BillItemRoutes::defaults();
        AccountManager::resetForTests();
        BillTestBase::TearDown();
    }
    static void loginAs(const QString& id) {
        User u;
        u.id = id;
        // A failing assertion leaves just this helper, not the calling test, which would go on
        // without a login. Checks on other members' marks would then fail as a consequence.
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    // A row laid out at a phone list's width.
    static std::unique_ptr<BillItemWidget> row(const std::optional<Bill>& b, BillItemOptions o = {}, int width = 380) {
        // The row is built without a parent, so the returned pointer owns it and its children.
        // Pointers obtained from part() die with it.
        std::unique_ptr<BillItemWidget> w(bill_item::buildBillItemRow(0, b, 0.7, o));
        ThemeManager::instance().attach(w.get());
        // The height comes from the size hint, so the theme is attached beforehand. Positions can
        // be read once the row has been shown and the layout wait is over.
        w->resize(width, w->sizeHint().height());
        w->show();
        EXPECT_TRUE(waitForLayout());
        return w;
    }
    // Searches the whole tree below the widget and gives null when no child has both the name and
    // the type T. Tests use that null to prove that a part is absent.
    template <typename T = QWidget>
    static T* part(const QWidget* w, const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    static QString textOf(const QWidget* w, const char* name) {
        const QWidget* p = part(w, name);
        // A missing part gets a marker of its own, so that it cannot be mistaken for a part that
        // is there with empty text.
        if (!p) return QStringLiteral("<none>");
        if (auto* l = qobject_cast<const QLabel*>(p)) return l->text();
        if (auto* s = dynamic_cast<const SpanTextView*>(p)) return s->text();
        // Widgets that are neither a label nor a span text are read through their accessible name.
        return p->accessibleName();
    }
};

TEST_F(BillRowsTest, AMissingBillDrawsTheErrorRow) {
    auto w = row(std::nullopt);
    EXPECT_EQ(textOf(w.get(), "billError"), QStringLiteral("Error Data"));
    EXPECT_EQ(part(w.get(), "billTitle"), nullptr);
}

TEST_F(BillRowsTest, LinesReadAsTheUserSeesThem) {
    loginAs(QStringLiteral("A"));
    Bill lunch = bill(Bill::TYPE_SPEND, 12.5);
    lunch.userid = QStringLiteral("A");
    lunch.category = Category{};
    lunch.category->name = QStringLiteral("餐饮");
    lunch.remark = QStringLiteral("午饭");
    lunch.descinfo = QStringLiteral("现金");
    BillItemOptions dated;
    dated.showDate = true;
    auto w = row(lunch, dated);
    EXPECT_EQ(textOf(w.get(), "billTitle"), QStringLiteral("餐饮"));
    EXPECT_EQ(textOf(w.get(), "billMoney"), QStringLiteral("-12.50"));
    // The date text ends in a blank, which belongs to the expected value.
    EXPECT_EQ(textOf(w.get(), "billDate"), QStringLiteral("03-14 "));
    EXPECT_EQ(textOf(w.get(), "billRemark"), QStringLiteral("午饭"));
    EXPECT_EQ(textOf(w.get(), "billCaption"), QStringLiteral("现金"));
    EXPECT_EQ(part(w.get(), "billOtherMember"), nullptr);
    EXPECT_NE(part(w.get(), "billDot"), nullptr);
    // The row keeps the index it was built with; row() passes 0.
    EXPECT_EQ(w->property("index").toInt(), 0);

    dated.fullDate = true;
    // The temporary row lives until the end of the full expression, long enough for textOf to copy
    // the text out. A pointer from part() must not be kept from such a call.
    EXPECT_EQ(textOf(row(lunch, dated).get(), "billDate"), QStringLiteral("2026-03-14 "));
    EXPECT_EQ(textOf(row(lunch).get(), "billDate"), QStringLiteral("<none>")) << "no date unless asked";
}

TEST_F(BillRowsTest, PartsAreArrangedByWhatTheBillHas) {
    loginAs(QStringLiteral("A"));
    Bill plain = bill(Bill::TYPE_INCOME, 8);
    plain.userid = QStringLiteral("A");
    plain.bookName = QStringLiteral("旅行账本");
    BillItemOptions inAccount;
    // An empty Asset is enough: its presence marks the row as part of an account's list, which
    // lets the book tag appear. The last arrangement below is built without it and shows no tag
    // although the bill has a book name.
    inAccount.asset = Asset{};

    // Nothing but title and amount: one line, and no room for the book tag.
    auto w = row(plain, inAccount);
    QWidget* title = part(w.get(), "billTitle");
    QWidget* money = part(w.get(), "billMoney");
    // Equal vertical centres mean one line, even if the parts differ in height. Qt gives positions
    // relative to the parent widget, so such comparisons make sense for parts with the same
    // parent.
    EXPECT_EQ(title->geometry().center().y(), money->geometry().center().y());
    EXPECT_EQ(part(w.get(), "billBookLabel"), nullptr);

    // A second line, no caption: the title over the line, the amount beside them.
    Bill remarked = plain;
    remarked.remark = QStringLiteral("工资");
    // Assigning the new row destroys the old one, so title and money from above must not be used
    // past this point. The parts are looked up again from here on.
    w = row(remarked, inAccount);
    EXPECT_LT(part(w.get(), "billTitle")->y(), part(w.get(), "billRemark")->y());
    EXPECT_LT(part(w.get(), "billRemark")->y(), part(w.get(), "billBookLabel")->y());
    EXPECT_EQ(textOf(w.get(), "billBookLabel"), QStringLiteral("旅行账本"));
    EXPECT_GT(part(w.get(), "billMoney")->y(), part(w.get(), "billTitle")->y()) << "amount centred beside both";

    // A caption, no second line: the amount over the caption on the right.
    Bill described = plain;
    described.descinfo = QStringLiteral("招商银行");
    w = row(described, inAccount);
    EXPECT_LT(part(w.get(), "billMoney")->y(), part(w.get(), "billCaption")->y());
    // Amount and caption are flush at the right edge, whatever their widths.
    EXPECT_EQ(part(w.get(), "billCaption")->geometry().right(), part(w.get(), "billMoney")->geometry().right());
    EXPECT_NE(part(w.get(), "billBookLabel"), nullptr);
    EXPECT_EQ(part(w.get(), "billRemark"), nullptr);

    // Both: title and amount on the first line, remark and caption on the second.
    described.remark = QStringLiteral("工资");
    w = row(described);
    EXPECT_EQ(part(w.get(), "billTitle")->geometry().center().y(), part(w.get(), "billMoney")->geometry().center().y());
    EXPECT_EQ(part(w.get(), "billRemark")->geometry().center().y(),
              part(w.get(), "billCaption")->geometry().center().y());
    EXPECT_GT(part(w.get(), "billCaption")->y(), part(w.get(), "billMoney")->y());
    EXPECT_EQ(part(w.get(), "billBookLabel"), nullptr) << "the tag only in account lists";
}

TEST_F(BillRowsTest, AShortCaptionFollowsTheRemarkAndALongOneSharesTheRoom) {
    loginAs(QStringLiteral("A"));
    Bill b = bill(Bill::TYPE_SPEND, 5);
    b.userid = QStringLiteral("A");
    // Long enough to take up the rest of the line, so the caption's width shows how the room is
    // divided and not merely how much the texts need.
    b.remark = QStringLiteral("一段很长很长很长很长很长很长的备注文字");
    b.descinfo = QStringLiteral("0123456789");  // 10 characters
    auto w = row(b);
    auto* caption = part<SpanTextView>(w.get(), "billCaption");
    EXPECT_EQ(caption->width(), caption->sizeHint().width()) << "at its own width";
    EXPECT_FALSE(caption->isElided());
    // QRect::right() is the last pixel inside the widget, hence the 1; the 8 is the gap. A remark
    // at x 0 and 100 wide has right() 99, so the caption starts at 108.
    EXPECT_EQ(part(w.get(), "billRemark")->geometry().right() + 8 + 1, caption->x());

    b.descinfo = QStringLiteral("01234567890123456789012345678901234567890");  // beyond 10
    w = row(b);
    // Both pointers are fetched from the new row, since the former caption went away with the old
    // one.
    caption = part<SpanTextView>(w.get(), "billCaption");
    auto* remark = part<SpanTextView>(w.get(), "billRemark");
    // One pixel of tolerance, because an odd width cannot be split into two equal halves.
    EXPECT_NEAR(caption->width(), remark->width(), 1) << "the two share the rest of the line";
    EXPECT_TRUE(caption->isElided());
}

TEST_F(BillRowsTest, MarksForReimbursedUnsyncedFlaggedAndOtherMembersBills) {
    loginAs(QStringLiteral("A"));
    Bill bx = bill(Bill::TYPE_BAOXIAO, 100);
    bx.userid = QStringLiteral("A");
    EXPECT_NE(qobject_cast<QLabel*>(part(row(bx).get(), "billTitle")), nullptr) << "open: plain title";
    extraOf(bx).baoxiaoed = 1;
    auto w = row(bx);
    // The struck-through title is recognised by its widget not being a QLabel. This check would
    // also pass with no title at all, so the next one, which reads the text, is needed to prove
    // that it exists.
    EXPECT_EQ(qobject_cast<QLabel*>(part(w.get(), "billTitle")), nullptr) << "reimbursed: struck through";
    EXPECT_EQ(textOf(w.get(), "billTitle"), QStringLiteral("报销"));

    Bill unsynced = bill(Bill::TYPE_SPEND, 3);
    unsynced.userid = QStringLiteral("A");
    unsynced.status = Bill::STATUS_CHANGED;
    // The mark alone is enough to give the row a remark line, and its trailing blank stays even
    // with no remark behind it.
    EXPECT_EQ(textOf(row(unsynced).get(), "billRemark"), QStringLiteral("[未同步] "));
    unsynced.remark = QStringLiteral("打车");
    EXPECT_EQ(textOf(row(unsynced).get(), "billRemark"), QStringLiteral("[未同步] 打车"));

    // The two low bits combine: 1 and 2 each have a label, and 3, both bits set, gets a single
    // label of its own instead of the two side by side. With 0 the part is not built.
    struct Flag {
        qint64 bits;
        QString label;
    } flags[] = {{1, "不计收支"}, {2, "不计预算"}, {3, "不计入"}, {0, "<none>"}};
    for (const Flag& f : flags) {
        Bill flagged = bill(Bill::TYPE_SPEND, 3);
        flagged.userid = QStringLiteral("A");
        extraOf(flagged).flag = f.bits;
        EXPECT_EQ(textOf(row(flagged).get(), "billFlag"), f.label) << f.bits;
    }

    Bill theirs = bill(Bill::TYPE_SPEND, 3);
    theirs.userid = QStringLiteral("B");
    EXPECT_NE(part(row(theirs).get(), "billOtherMember"), nullptr);
    // From here on nobody is logged in. A bill carrying the user id B is still marked as another
    // member's, while the fixture's bill with no id set here is not.
    AccountManager::resetForTests();
    Bill local = bill(Bill::TYPE_SPEND, 3);
    EXPECT_EQ(part(row(local).get(), "billOtherMember"), nullptr) << "logged out, a local bill";
    EXPECT_NE(part(row(theirs).get(), "billOtherMember"), nullptr);

    Bill pictured = bill(Bill::TYPE_SPEND, 3);
    pictured.images = QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")};
    w = row(pictured);
    ASSERT_NE(part(w.get(), "billImage"), nullptr);
    EXPECT_EQ(part(w.get(), "billImage")->height(), 12);
    EXPECT_EQ(w->findChildren<QWidget*>(QStringLiteral("billImage")).size(), 1) << "the first picture only";
}

TEST_F(BillRowsTest, SelectionBoxReplacesTheDotAndReportsChanges) {
    std::vector<bool> changes;
    BillItemOptions o;
    o.isChecked = true;
    // The callback writes to a local vector, which is declared before the row and therefore
    // outlives it.
    o.onCheckChanged = [&changes](bool on) { changes.push_back(on); };
    auto w = row(bill(Bill::TYPE_BAOXIAO, 10), o);
    auto* box = part<QCheckBox>(w.get(), "billCheck");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(part(w.get(), "billDot"), nullptr);
    EXPECT_TRUE(box->isChecked());
    QTest::mouseClick(box, Qt::LeftButton);
    // Exactly one entry: the box starts checked, the click turns it off, and setting the initial
    // state must not be reported as a change.
    EXPECT_EQ(changes, std::vector<bool>{false});
}

TEST_F(BillRowsTest, ATapOpensTheDetailSheetAsADialogOnTheDesktop) {
    std::vector<qint64> opened;
    // Replaces the real sheet with an empty widget and notes which bill was asked for. The lambda
    // refers to a local of this test, so it must not stay in the shared routes; TearDown puts the
    // defaults back.
    BillItemRoutes::instance().previewSheet = [&opened](QWidget* ctx, const Bill& b) {
        opened.push_back(b.id);
        return new QWidget(ctx);
    };
    for (const QSize size : {QSize(1200, 700), QSize(400, 800)}) {
        KitWindow window(size);
        auto* list = new QWidget();
        auto* col = new QVBoxLayout(list);
        // The window width doubles as the bill's id, so the list checked at the end tells which
        // window each opening came from.
        Bill b = bill(Bill::TYPE_SPEND, 3, size.width());
        BillItemWidget* w = bill_item::buildBillItemRow(0, b, 0.7, {}, list);
        BillItemOptions fixed;
        fixed.canClick = false;
        BillItemWidget* still = bill_item::buildBillItemRow(1, b, 0.7, fixed, list);
        col->addWidget(w);
        col->addWidget(still);
        col->addStretch(1);
        window.navigator()->setHome(list);
        // The clicks below land on the centre of each row, so the rows need their final geometry
        // first.
        EXPECT_TRUE(waitForLayout());
        // The row that cannot be clicked is tried first, while the overlay is still empty; after
        // the other row's click a route would be there in any case.
        QTest::mouseClick(still, Qt::LeftButton);
        EXPECT_EQ(window.overlay()->topRoute(), nullptr);
        QTest::mouseClick(w, Qt::LeftButton);
        ASSERT_NE(window.overlay()->topRoute(), nullptr);
        // The width decides the form: 1200 is at or above 1100 and gives a dialog, 400 gives a
        // sheet.
        EXPECT_EQ(window.overlay()->topRoute()->kind(),
                  size.width() >= 1100 ? OverlayRoute::Kind::Dialog : OverlayRoute::Kind::Sheet);
    }
    // One opening per window, in loop order. A stray opening by the row with canClick off would
    // show up here as an extra id.
    EXPECT_EQ(opened, (std::vector<qint64>{1200, 400}));
}

TEST_F(BillRowsTest, OnlySpendingBillsOfferARefundAndDesktopRowsDoNotSlide) {
    auto labels = [](const Bill& b) {
        QStringList out;
        for (const auto& a : BillItemWidget::slideActions(b)) out << a.label;
        return out;
    };
    EXPECT_EQ(labels(bill(Bill::TYPE_SPEND, 1)), (QStringList{"退款", "修改", "删除"}));
    // An interest expense also shows a minus sign, yet offers no refund: the choice goes by the
    // exact type and not by the sign.
    for (qint64 type : {Bill::TYPE_INCOME, Bill::TYPE_TRANSFER, Bill::TYPE_BAOXIAO, Bill::TYPE_INTEREST_EXPENSE})
        EXPECT_EQ(labels(bill(type, 1)), (QStringList{"修改", "删除"})) << type;
    EXPECT_FALSE(BillItemWidget::slides());
}

TEST_F(BillRowsTest, GroupHeadersShowTitleValueAndHint) {
    int taps = 0;
    bill_item::GroupOptions o;
    o.onClick = [&taps] { ++taps; };
    std::unique_ptr<QWidget> header(bill_item::buildCommonGroup(nullptr, QStringLiteral("账单列表 05-14"), QString(), o));
    header->resize(380, header->sizeHint().height());
    header->show();
    EXPECT_EQ(textOf(header.get(), "groupTitle"), QStringLiteral("账单列表 05-14"));
    // An empty value still creates the value part, since textOf would answer with its marker if
    // the part were missing.
    EXPECT_EQ(textOf(header.get(), "groupValue"), QString());
    // 12 is the top margin when the options leave it alone; the hinted header below sets it to 0.
    EXPECT_EQ(header->layout()->contentsMargins().top(), 12);
    QTest::mouseClick(part(header.get(), "billGroupTap"), Qt::LeftButton);
    EXPECT_EQ(taps, 1);

    bill_item::GroupOptions hinted;
    hinted.hint = QStringLiteral("共 3 笔");
    hinted.topMargin = 0;
    header.reset(bill_item::buildCommonGroup(nullptr, QStringLiteral("随手记"), std::nullopt, hinted));
    EXPECT_EQ(textOf(header.get(), "groupHint"), QStringLiteral("共 3 笔"));
    // Without a click handler the tap area is not built at all.
    EXPECT_EQ(part(header.get(), "billGroupTap"), nullptr);
    EXPECT_EQ(header->layout()->contentsMargins().top(), 0);

    BillGroupDay day(secAt(2026, 3, 14));
    day.stat.addSpend(12.5);
    header.reset(bill_item::buildBillGroup(nullptr, day));
    // Compared with the group's own strings, so this checks that the header passes them on
    // unchanged, not how they are worded.
    EXPECT_EQ(textOf(header.get(), "groupTitle"), day.getTitle());
    EXPECT_EQ(textOf(header.get(), "groupValue"), day.getTotal());
}

TEST_F(BillRowsTest, ImportAndPlannedBillRows) {
    ImportBill imported;
    // Assigns just the Bill part of the import bill. It has to come before the fields below,
    // because it overwrites whatever that part held.
    static_cast<Bill&>(imported) = bill(Bill::TYPE_SPEND, 18);
    imported.catename = QStringLiteral("咖啡");
    imported.remark = QStringLiteral("拿铁");
    imported.descinfo = QStringLiteral("微信");
    std::unique_ptr<QWidget> w(bill_item::buildImportBillItemRow(nullptr, imported));
    EXPECT_EQ(textOf(w.get(), "billTitle"), QStringLiteral("咖啡"));
    EXPECT_EQ(textOf(w.get(), "billMoney"), QStringLiteral("18.00")) << "no type sign in the preview";
    EXPECT_EQ(textOf(w.get(), "billDateRemark"), QStringLiteral("2026-03-14 拿铁"));
    EXPECT_EQ(textOf(w.get(), "billDesc"), QStringLiteral("微信"));
    EXPECT_EQ(w->layout()->contentsMargins().top(), 8);
    imported.catename.reset();
    imported.remark.reset();
    imported.descinfo.reset();
    w.reset(bill_item::buildImportBillItemRow(nullptr, imported));
    // With no category name the title falls back to the name of the bill's type.
    EXPECT_EQ(textOf(w.get(), "billTitle"), QStringLiteral("支出"));
    // The top margin grows from 8 to 12 once category name, remark and account text are all gone
    // and the row has less to show.
    EXPECT_EQ(w->layout()->contentsMargins().top(), 12);

    Bill planned = bill(Bill::TYPE_SPEND, 350);
    planned.descinfo = QStringLiteral("本金 333.33 + 利息 16.67");
    w.reset(bill_item::buildInstallmentPlanBillItemRow(nullptr, planned, 2, true));
    // The plan index counts from zero and the number shown from one, so index 2 reads 3.
    EXPECT_EQ(textOf(w.get(), "planNumber"), QStringLiteral("3"));
    EXPECT_EQ(textOf(w.get(), "billMoney"), QStringLiteral("-350.00"));
    EXPECT_EQ(textOf(w.get(), "billDateRemark"), QStringLiteral("2026-03-14"));
    EXPECT_EQ(textOf(w.get(), "billDesc"), QStringLiteral("本金 333.33 + 利息 16.67"));
}

TEST_F(BillRowsTest, AListOfDaysReadsTopToBottom) {
    loginAs(QStringLiteral("A"));
    // Takes a copy and marks it as the logged-in user's, so that the last bill, which belongs to
    // B, is the one that stands out as another member's.
    auto mine = [](Bill b) {
        b.userid = QStringLiteral("A");
        return b;
    };
    Category food;
    food.name = QStringLiteral("餐饮");
    Bill lunch = mine(bill(Bill::TYPE_SPEND, 32.5, 1));
    lunch.category = food;
    lunch.remark = QStringLiteral("和同事吃午饭");
    lunch.descinfo = QStringLiteral("招商银行");
    Bill salary = mine(bill(Bill::TYPE_INCOME, 12000, 2));
    salary.descinfo = QStringLiteral("工资卡");
    Bill move = mine(bill(Bill::TYPE_TRANSFER, 500, 3));
    extraOf(move).transfee = 2;
    move.descinfo = QStringLiteral("招商银行->支付宝");
    Bill refunded = mine(bill(Bill::TYPE_SPEND, 100, 4));
    refunded.category = food;
    extraOf(refunded).refundMap = BillExtra::RefundMap{{9, 130}};
    refunded.remark = QStringLiteral("退货");
    Bill bx = mine(bill(Bill::TYPE_BAOXIAO, 100, 5));
    extraOf(bx).baoxiaoed = 1;
    extraOf(bx).baoxiaov = 120;
    Bill theirs = bill(Bill::TYPE_SPEND, 18, 6);
    theirs.userid = QStringLiteral("B");
    theirs.status = Bill::STATUS_CHANGED;
    extraOf(theirs).flag = 3;
    theirs.lastInGroup = true;

    // Lives on the stack and is the parent of the header and the rows, so it frees them at the end
    // of the test and the raw pointers in rows need no cleanup.
    QWidget list;
    list.setObjectName(QStringLiteral("shotList"));
    ThemeManager::instance().attach(&list);
    // The selector names this one widget; a bare background rule would also apply to the rows
    // inside it.
    list.setStyleSheet(QStringLiteral("#shotList { background: %1; }").arg(cssColor(themeProvider().current().pageBackground)));
    auto* col = new QVBoxLayout(&list);
    col->setContentsMargins(12, 0, 12, 12);
    col->setSpacing(0);
    BillGroupDay day(secAt(2026, 3, 14));
    day.stat.addSpend(150.5);
    day.stat.addIncome(12000);
    col->addWidget(bill_item::buildBillGroup(&list, day, [] {}));
    QList<BillItemWidget*> rows;
    // Starts at 1 because the group header takes the first place in the column.
    int i = 1;
    for (const Bill& b : {lunch, salary, move, refunded, bx, theirs}) {
        BillItemOptions o;
        o.showDate = b.id == 6;
        rows << bill_item::buildBillItemRow(i++, b, 0.7, o, &list);
        col->addWidget(rows.last());
    }
    // Sized after the last row was added, since the height comes from the size hint of the full
    // column.
    list.resize(420, list.sizeHint().height());
    list.show();
    EXPECT_TRUE(waitForLayout());
    for (int k = 1; k < rows.size(); ++k) EXPECT_GT(rows[k]->y(), rows[k - 1]->y());
    // The figures follow from the bills above: the transfer shows 500 + 2, the spend of 100 with
    // 130 refunded shows a gain of 30, and the reimbursed bill shows its own 120 before the 100.
    EXPECT_EQ(textOf(rows[2], "billMoney"), QStringLiteral("502.00"));
    EXPECT_EQ(textOf(rows[2], "billCaption"), QStringLiteral("招商银行->支付宝(手续费2.00)"));
    EXPECT_EQ(textOf(rows[3], "billMoney"), QStringLiteral("+30.00"));
    EXPECT_EQ(textOf(rows[4], "billMoney"), QStringLiteral("120.00/100.00"));
    EXPECT_EQ(textOf(rows[5], "billRemark"), QStringLiteral("[未同步] "));
    saveShot(&list, QStringLiteral("bill_rows"));
}

}  // namespace
