// The bill detail sheet as a user reads it: the lines each kind of bill
// shows, the title row's actions, pictures, flags, the member and the plan a
// bill came from, the refund sections, and what its taps open.
#include "bill_detail_fixture.h"
#include "../search/shots.h"

#include "support/DetailSheetClicks.h"
#include "support/KitWindow.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/bill/widget/SpanTextView.h"
#include "ui/common/VLDialogReact.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/PlaceholderPage.h"
#include "ui/image/ImagePreviewPage.h"
#include "ui/statistics/category/CategoryStatPage.h"
#include "ui/theme/ThemeManager.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <algorithm>

namespace {

// Opens a detail sheet in a window of its own and reads it back from the widget tree, so that a
// test compares what is shown and not the bill it passed in. Each open() replaces the window, and
// with it the sheet opened before.
class BillDetailSheetTest : public BillDetailTestBase {
protected:
    void SetUp() override {
        BillDetailTestBase::SetUp();
        HomeRoutes::instance() = HomeRoutes::defaults();
    }
    void TearDown() override {
        // The window goes first, while the routes, the server and the login its widgets may use
        // are still in place.
        _window.reset();
        HomeRoutes::instance() = HomeRoutes::defaults();
        BillDetailTestBase::TearDown();
    }

    // Opens the sheet the way a bill row does, in a window of the size.
    BillPreviewSheet* open(const Bill& b, QSize size = QSize(1200, 700)) {
        // The assignment destroys the window of an earlier open(), so a sheet pointer from before
        // is dead afterwards and has to be taken from the new return value.
        _window = std::make_unique<KitWindow>(size);
        auto* home = new QWidget();
        _window->navigator()->setHome(home);
        ThemeManager::instance().attach(_window->window());
        // The sheet is built through the route table, as a row would do it. With compatForPC the
        // default width of 1200 gives a centred dialog, a window of 400 by 800 a bottom sheet.
        showSheet(
            home, [b](QWidget* ctx) { return BillItemRoutes::instance().previewSheet(ctx, b); },
            SheetOptions{.compatForPC = true});
        settle();
        // Searched by type through the whole window; null if no sheet was built, which the callers
        // check before they read it.
        return _window->window()->findChild<BillPreviewSheet*>();
    }
    static void settle() { EXPECT_TRUE(waitForLayout()); }
    OverlayHost* overlay() const { return _window->overlay(); }

    // The content's rows from top to bottom, each as its visible texts from
    // left to right joined by " | ".
    static QStringList lines(BillPreviewSheet* sheet) {
        auto* content = sheet->findChild<QScrollArea*>(QStringLiteral("billPreviewScroll"))->widget();
        struct Piece {
            QPoint at;
            QString text;
        };
        // The map sorts by the row's y, which puts the rows in order from top to bottom without a
        // sort of their own.
        std::map<int, std::pair<int, std::vector<Piece>>> rows;  // row y -> (y, pieces)
        for (QWidget* w : content->findChildren<QWidget*>()) {
            QString text;
            if (auto* l = qobject_cast<QLabel*>(w))
                text = l->text();
            else if (auto* s = dynamic_cast<SpanTextView*>(w))
                text = s->text();
            else
                continue;
            // isVisibleTo() asks whether the widget would show if the content did. A row scrolled
            // out of view therefore counts, while a label that was hidden does not.
            if (!w->isVisibleTo(content) || text.isEmpty()) continue;
            // Climbs to the direct child of the content, so that labels nested at different depths
            // join the same line. The loop ends because findChildren() returned descendants of the
            // content only.
            QWidget* row = w;
            while (row->parentWidget() != content) row = row->parentWidget();
            auto& entry = rows[row->y()];
            entry.second.push_back({w->mapTo(content, QPoint(0, 0)), text});
        }
        QStringList out;
        for (auto& [y, entry] : rows) {
            auto& pieces = entry.second;
            // Tops in the same band of 8 pixels count as one text line and go from left to right;
            // otherwise the higher one comes first. Tops 3 and 6 both give 0 and compare by x,
            // while 6 and 9 give 0 and 1 and compare by y. This keeps labels of unequal height on
            // one line in reading order.
            std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
                return a.at.y() / 8 != b.at.y() / 8 ? a.at.y() < b.at.y() : a.at.x() < b.at.x();
            });
            QStringList texts;
            for (const Piece& p : pieces) texts << p.text;
            out << texts.join(QStringLiteral(" | "));
        }
        return out;
    }
    // Collects the accessible names of the title row's actions in the order of the widget tree, so
    // a test checks both which actions exist and their sequence.
    static QStringList actions(BillPreviewSheet* sheet) {
        QStringList out;
        for (QWidget* w : sheet->findChildren<QWidget*>(QStringLiteral("previewAction"))) out << w->accessibleName();
        return out;
    }
    // Null when the sheet offers no such action.
    static QWidget* action(BillPreviewSheet* sheet, const QString& name) {
        for (QWidget* w : sheet->findChildren<QWidget*>(QStringLiteral("previewAction")))
            if (w->accessibleName() == name) return w;
        return nullptr;
    }
    // Finds a line by its first label, the caption. Null means the line is not shown, which tests
    // also use to check that it is absent.
    static QWidget* tile(BillPreviewSheet* sheet, const QString& label) {
        for (QWidget* t : sheet->findChildren<QWidget*>(QStringLiteral("previewTile"))) {
            auto* first = t->findChild<QLabel*>();
            if (first && first->text() == label) return t;
        }
        return nullptr;
    }
    // Refunds 11 (10.00) and 13 (30.00) of bill 1, named by their remarks.
    static void storeRefundsOf1() {
        // No refund 12 is stored, so a bill whose refundMap names 11, 12 and 13 refers to one
        // refund that has no row.
        for (qint64 id : {11, 13}) {
            Bill r = bill(id, Bill::TYPE_REFUND, id == 11 ? 10 : 30);
            r.remark = QStringLiteral("退款%1").arg(id);
            // This is the link from the refund to its bill. The opposite link is the bill's
            // refundMap, which the test sets itself.
            extraOf(r).refundsid = 1;
            store(r);
        }
    }
    static Category category(qint64 id, const char* name) {
        Category c(QString::fromUtf8(name), 0);
        c.id = id;
        return c;
    }

    // Null until the first open(); overlay() reads it without a check, so it may only be called
    // after that.
    std::unique_ptr<KitWindow> _window;
};

TEST_F(BillDetailSheetTest, ASpendingBillShowsEveryLineInOrder) {
    Bill b = bill(1, Bill::TYPE_SPEND, 35.5);
    b.category = category(101, "餐饮");
    b.cateid = 101;
    b.descinfo = QStringLiteral("招商银行");
    b.userName = QStringLiteral("小林");
    b.remark = QStringLiteral("午饭和同事一起");
    // Two flags set together share one tag, "不计收支&预算". The next test covers each flag alone.
    b.setFlag(BillExtra::FLAG_NOT_COUNT | BillExtra::FLAG_NOT_BUDGET);
    BillPreviewSheet* sheet = open(b);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("previewTitle"))->text(), QStringLiteral("账单详情"));
    EXPECT_EQ(actions(sheet), (QStringList{"退款", "修改", "删除"}));
    // Joined into one text, so that a missing, extra or swapped line fails the check and the
    // failure prints the whole sheet.
    EXPECT_EQ(lines(sheet).join('\n').toStdString(), QStringList({
                                                             "金额 | -35.50 | 不计收支&预算",
                                                             "分类 | 餐饮",
                                                             "记账者 | 小林",
                                                             "支出账户 | 招商银行",
                                                             "时间 | 2026-12-03 09:30",
                                                             "备注 | 午饭和同事一起",
                                                         })
                                                             .join('\n')
                                                             .toStdString());
    saveShot(_window->window(), QStringLiteral("bill_detail_spend"));
}

TEST_F(BillDetailSheetTest, LinesAndActionsFollowTheKindOfBill) {
    struct Case {
        const char* name;
        Bill bill;
        QStringList actions;
        QStringList lines;
    };
    Bill income = bill(1, Bill::TYPE_INCOME, 800);
    income.descinfo = QStringLiteral("工资卡");
    income.setFlag(BillExtra::FLAG_NOT_COUNT);
    Bill transfer = bill(2, Bill::TYPE_TRANSFER, 100);
    transfer.descinfo = QStringLiteral("A->B");
    // The fee is added to the amount in the headline: 100 arrive, 2 are the fee, and the line
    // reads 102.00 with both parts beside it.
    transfer.setFeeOrCoupon(2);
    // No descinfo is set here, so the expected lines have no account row, unlike those of the
    // other three.
    Bill repay = bill(3, Bill::TYPE_REPAY, 500);
    repay.setFlag(BillExtra::FLAG_NOT_BUDGET);
    Bill interest = bill(4, Bill::TYPE_INTEREST_EXPENSE, 12);
    interest.descinfo = QStringLiteral("借记卡");
    const QStringList editDelete{"修改", "删除"};
    // None of these bills has a category, so the category line names the kind of bill instead,
    // such as "收入" or "还款". There is no refund action either; that one appears for the spending
    // bill above.
    const std::vector<Case> cases = {
        {"income", income, editDelete,
         {"金额 | +800.00 | 不计收支", "分类 | 收入", "入账账户 | 工资卡", "时间 | 2026-12-03 09:30"}},
        {"transfer with fee", transfer, editDelete,
         {"转账金额 | 102.00 | 手续费2.00, 实际转入100.00", "分类 | 转账", "账户 | A->B", "时间 | 2026-12-03 09:30"}},
        {"repayment", repay, editDelete, {"还款金额 | 500.00 | 不计预算", "分类 | 还款", "时间 | 2026-12-03 09:30"}},
        {"interest", interest, editDelete,
         {"金额 | -12.00", "分类 | 债务-利息支出", "支出账户 | 借记卡", "时间 | 2026-12-03 09:30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BillPreviewSheet* sheet = open(c.bill);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(actions(sheet), c.actions);
        EXPECT_EQ(lines(sheet).join('\n').toStdString(), c.lines.join('\n').toStdString());
    }
}

// The amount paid back gets a line of its own when it is not simply the bill's: 60.00 on a bill of
// 60 shows none, 75.00 on a bill of 60 does. Time and account are shown for the first bill without
// it.
TEST_F(BillDetailSheetTest, ReimbursementLines) {
    Asset card = account(3, 0);
    card.name = QStringLiteral("公司卡");
    Bill same = bill(1, Bill::TYPE_BAOXIAO, 60);
    same.markBaoxiao(&card, QDateTime(QDate(2026, 12, 10), QTime(18, 5)), 60.0);
    BillPreviewSheet* sheet = open(same);
    QStringList shown = lines(sheet);
    EXPECT_FALSE(shown.join('\n').contains(QStringLiteral("报销金额"))) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("报销时间 | 2026-12-10 18:05")));
    EXPECT_TRUE(shown.contains(QStringLiteral("报销入账账户 | 公司卡")));

    Bill more = bill(2, Bill::TYPE_BAOXIAO, 60);
    more.markBaoxiao(&card, QDateTime(QDate(2026, 12, 10), QTime(18, 5)), 75.0);
    sheet = open(more);
    QWidget* line = tile(sheet, QStringLiteral("报销金额"));
    ASSERT_NE(line, nullptr);
    // The first label of a tile is its caption, so the last one holds the value. Its colour is
    // compared with getBillColor() and not with a fixed one, so the check follows the palette in
    // use.
    auto* amount = line->findChildren<QLabel*>().last();
    EXPECT_TRUE(amount->text().contains(QStringLiteral("75.00"))) << amount->text().toStdString();
    EXPECT_EQ(amount->palette().color(QPalette::WindowText), getBillColor(Bill::TYPE_INCOME));
}

TEST_F(BillDetailSheetTest, ThePlanABillCameFromShowsOnlyWhileSignedInAndOpensItsTab) {
    std::vector<int> tabs;
    // Records the tab asked for and returns a plain page in place of the real one. Platform 121
    // reads "分期管理" and must ask for tab 0, platform 120 reads "周期记账" and must ask for tab 1.
    HomeRoutes::instance().repeatTaskTab = [&tabs](int tab) -> BasePage* {
        tabs.push_back(tab);
        return new PlaceholderPage(QStringLiteral("RepeatTaskTabPage"), QStringLiteral("周期"));
    };
    Bill planned = bill(1, Bill::TYPE_SPEND, 100);
    planned.packId = 9;
    planned.platform = 121;
    BillPreviewSheet* sheet = open(planned);
    QWidget* source = tile(sheet, QStringLiteral("来源"));
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(lines(sheet).contains(QStringLiteral("来源 | 分期管理")));
    QTest::mouseClick(source, Qt::LeftButton);
    EXPECT_EQ(tabs, std::vector<int>{0});
    // The tab page goes above the sheet, which stays open.
    EXPECT_EQ(overlay()->routeCount(), 2);
    EXPECT_NE(qobject_cast<PlaceholderPage*>(overlay()->topRoute()->frame()), nullptr);

    planned.platform = 120;
    sheet = open(planned);
    EXPECT_TRUE(lines(sheet).contains(QStringLiteral("来源 | 周期记账")));
    QTest::mouseClick(tile(sheet, QStringLiteral("来源")), Qt::LeftButton);
    EXPECT_EQ(tabs, (std::vector<int>{0, 1}));

    // The bill stays the same and only the login goes, so the missing line below is due to being
    // signed out.
    AccountManager::resetForTests();
    sheet = open(planned);
    EXPECT_EQ(tile(sheet, QStringLiteral("来源")), nullptr);
}

// Runs with the default route, so the click builds the real statistics page. A later test replaces
// the route to count how often it is used.
TEST_F(BillDetailSheetTest, TheCategoryLineOpensTheCategoryStatisticsPage) {
    BillPreviewRoutes::instance() = BillPreviewRoutes::defaults();
    Bill b = bill(1, Bill::TYPE_SPEND, 10);
    b.category = category(101, "餐饮");
    BillPreviewSheet* sheet = open(b);
    QTest::mouseClick(tile(sheet, QStringLiteral("分类")), Qt::LeftButton);
    settle();
    ASSERT_EQ(overlay()->routeCount(), 2);
    // The page is searched for inside the top route, so finding it also shows that it lies above
    // the sheet.
    auto* page = overlay()->topRoute()->findChild<CategoryStatPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->category().id, 101);
}

// A bill's detail, its "分类" line, the category page, the same bill there,
// "删除", "确定", back: the detail left under the page has closed, so the
// bill cannot be deleted or edited through it a second time, and account 3
// got the 50.00 back once.
TEST_F(BillDetailSheetTest, ADetailLeftUnderAPageClosesWhenItsBillIsDeletedThere) {
    FakeClock clock{QDateTime(QDate(2026, 12, 10), QTime(12, 0)).toMSecsSinceEpoch()};  // the page shows 2026
    BillPreviewRoutes::instance() = BillPreviewRoutes::defaults();
    // Replaces the recording hook from SetUp() with the real dialog. The deletion below clicks its
    // way through, and a confirmation that was merely recorded would leave the bill in place.
    installDialogReactHook();
    Bill b = bill(1, Bill::TYPE_SPEND, 50);
    b.assetid = 3;
    b.cateid = 101;
    b.category = category(101, "餐饮");
    store(b);
    // 950 is what remains of 1000 after the bill's 50. One deletion brings back 1000; a second one
    // through the old detail would make it 1050.
    store(account(3, 950));
    // A QPointer turns null when its widget is destroyed, so the wait at the end can accept a
    // sheet that is gone as well as one that is hidden.
    QPointer<BillPreviewSheet> under = open(b);
    ASSERT_TRUE(under);
    QTest::mouseClick(tile(under, QStringLiteral("分类")), Qt::LeftButton);
    settle();
    QPointer<CategoryStatPage> page = overlay()->topRoute()->findChild<CategoryStatPage*>();
    ASSERT_TRUE(page);
    // The page loads its list in its own time; a negative row means the bill is not there yet, and
    // there would be nothing to click.
    ASSERT_TRUE(waitUntil([&] { return page->billList()->billModel()->rowOfBill(1) >= 0; }));
    BillPreviewSheet* above = detail_clicks::openFromRow(page->billList(), 1);
    ASSERT_NE(above, nullptr);
    // Two details of bill 1 are open from here on, one above the page and one beneath it; the test
    // would prove nothing if both pointers named the same sheet.
    ASSERT_NE(above, under.data());
    ASSERT_TRUE(detail_clicks::deleteThroughSheet(above));
    EXPECT_TRUE(waitUntil([&] { return page->billList()->billModel()->rowOfBill(1) < 0; }));
    // With the page out of the way, a detail that had stayed open would come back into view here.
    closeRoute(page);
    EXPECT_TRUE(waitUntil([&] { return !under || !under->isVisible(); })) << "the old detail still shows the bill";
    EXPECT_EQ(overlay()->topRoute(), nullptr);
    EXPECT_DOUBLE_EQ(balance(3), 1000);
    EXPECT_EQ(storedBill(1)->status, Bill::STATUS_DELETED);
}

// A refund deleted elsewhere leaves the refund records of its bill's open
// detail, and the amount line counts it no more; the source of a refund
// deleted while the refund's detail shows it (its refunds left live, as
// signed out) is no longer offered.
TEST_F(BillDetailSheetTest, ADeletedRefundOrSourceLeavesTheSectionsOfAnOpenDetail) {
    Bill source = bill(1, Bill::TYPE_SPEND, 100);
    // Maps each refund's id to its amount, 10 and 30. Once refund 11 is gone 30 remain, so the
    // amount line must read 30.00 refunded and 100 - 30 = 70.00 spent.
    extraOf(source).refundMap = BillExtra::RefundMap{{11, 10}, {13, 30}};
    source.remark = QStringLiteral("原账单");
    store(source);
    storeRefundsOf1();
    BillPreviewSheet* sheet = open(source);
    // The filter matches part of a line: "退款1" fits the remarks "退款11" and "退款13", but neither the
    // heading "退款记录" nor an amount such as "已退款30.00". The count is therefore that of the refund
    // rows.
    ASSERT_EQ(lines(sheet).filter(QStringLiteral("退款1")).size(), 2);
    // The deletion goes to the handler directly, without a widget, so the open sheet has to learn
    // of it by itself and not through its own button.
    ASSERT_TRUE(bill_handler::deleteBill(nullptr, *storedBill(11)));
    settle();
    EXPECT_TRUE(waitUntil([&] { return lines(sheet).filter(QStringLiteral("退款1")).size() == 1; }))
        << lines(sheet).join('\n').toStdString();
    EXPECT_TRUE(lines(sheet).filter(QStringLiteral("退款11")).isEmpty());
    // Its amount line follows the refund record the ledger holds now.
    EXPECT_EQ(lines(sheet).filter(QStringLiteral("已退款30.00, 实际支出70.00")).size(), 1)
        << lines(sheet).join('\n').toStdString();
    saveShot(_window->window(), QStringLiteral("bill_detail_refund_deleted"));

    QPointer<BillPreviewSheet> refund = open(*storedBill(13));
    ASSERT_TRUE(refund);
    // The source must be found at first, or its absence at the end would prove nothing.
    ASSERT_TRUE(refund->sourceBill());
    AccountManager::resetForTests();  // signed out: the refund stays live
    // Passes the bill as the ledger holds it now: its refund record has changed since `source` was
    // stored.
    ASSERT_TRUE(bill_handler::deleteBill(nullptr, *storedBill(1)));
    settle();
    EXPECT_TRUE(waitUntil([&] { return lines(refund).contains(QStringLiteral("没有找到原账单")); }))
        << lines(refund).join('\n').toStdString();
    EXPECT_FALSE(refund->sourceBill()) << "an edit would pass the deleted bill on";
}

TEST_F(BillDetailSheetTest, TheCategoryLineOpensItsStatisticsAndTheRemarkIsCopied) {
    std::vector<qint64> opened;
    BillPreviewRoutes::instance().categoryStat = [&opened](const Category& c) -> BasePage* {
        // A category without an id would be recorded as -1 and fail the comparison below, instead
        // of going unnoticed.
        opened.push_back(c.id.value_or(-1));
        return new PlaceholderPage(QStringLiteral("CategoryStatPage"), c.name.value_or(QString()));
    };
    Bill b = bill(1, Bill::TYPE_SPEND, 10);
    b.category = category(101, "餐饮");
    b.remark = QStringLiteral("记得报销");
    BillPreviewSheet* sheet = open(b);
    QTest::mouseClick(tile(sheet, QStringLiteral("分类")), Qt::LeftButton);
    EXPECT_EQ(opened, std::vector<qint64>{101});
    EXPECT_EQ(overlay()->routeCount(), 2);
    // The page over the sheet has a way back: its back button, or Escape.
    auto* back = overlay()->topRoute()->findChild<QAbstractButton*>(QStringLiteral("appBarBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    QTest::mouseClick(back, Qt::LeftButton);
    settle();
    EXPECT_EQ(overlay()->routeCount(), 1);
    QTest::mouseClick(tile(sheet, QStringLiteral("分类")), Qt::LeftButton);
    settle();
    ASSERT_EQ(overlay()->routeCount(), 2);
    // A key event needs a widget to go to, and the application may have none in focus; the page's
    // route takes it then.
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : overlay()->topRoute();
    QTest::keyClick(focus, Qt::Key_Escape);
    settle();
    EXPECT_EQ(overlay()->routeCount(), 1) << "Escape closes the page, the sheet stays";

    QTest::mouseClick(tile(sheet, QStringLiteral("备注")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("记得报销"));
    // Compares the whole list of toasts, so it also shows that nothing before this click raised
    // one.
    EXPECT_EQ(toasts.texts(), QStringList{"备注内容已复制"});

    // Without a category the line names the bill and leads nowhere.
    Bill transfer = bill(2, Bill::TYPE_TRANSFER, 10);
    // This open() starts a new window, so the route count is back at 1. The click below must
    // change neither that count nor the length of `opened`.
    sheet = open(transfer);
    // The category's page was opened twice above (closed by its back button, then by Escape).
    EXPECT_EQ(opened, (std::vector<qint64>{101, 101}));
    QTest::mouseClick(tile(sheet, QStringLiteral("分类")), Qt::LeftButton);
    EXPECT_EQ(overlay()->routeCount(), 1);
    EXPECT_EQ(opened.size(), 2u);
}

TEST_F(BillDetailSheetTest, PicturesShowAsThumbnailsAndOpenTheViewerAtTheTappedOne) {
    Bill b = bill(1, Bill::TYPE_SPEND, 10);
    b.images = QStringList{"p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg"};
    // Pairs a window size with the thumbnail height expected in it: 48 in the narrow window, 64 in
    // the wide one. The height also goes into the picture's name, so the second shot does not
    // overwrite the first.
    for (const auto& [size, side] : {std::pair{QSize(400, 800), 48}, std::pair{QSize(1200, 700), 64}}) {
        BillPreviewSheet* sheet = open(b, size);
        const auto thumbs = sheet->findChildren<QWidget*>(QStringLiteral("previewThumb"));
        ASSERT_EQ(thumbs.size(), 4);
        EXPECT_EQ(thumbs[0]->height(), side);
        EXPECT_TRUE(lines(sheet).contains(QStringLiteral("图片")));
        saveShot(_window->window(), QStringLiteral("bill_detail_pictures_%1").arg(side));
        QTest::mouseClick(thumbs[2], Qt::LeftButton);
        settle();
        auto* viewer = qobject_cast<ImagePreviewPage*>(overlay()->topRoute()->frame());
        ASSERT_NE(viewer, nullptr);
        // The index counts from 0 and the title from 1, so the third of four thumbnails gives 2
        // and "3/4".
        EXPECT_EQ(viewer->currentIndex(), 2);
        EXPECT_EQ(viewer->title(), QStringLiteral("3/4"));
    }
}

TEST_F(BillDetailSheetTest, ARefundShowsTheBillItRefundsAndPassesItToTheEditor) {
    std::vector<qint64> sources;
    bill_handler::EditRoutes::instance().editRefund = [&sources](QWidget*, const Bill&, const std::optional<Bill>& s) {
        // Writes -1 when the editor is opened without a source, so the two clicks can be told
        // apart: the first happens before bill 1 is stored, the second after, giving -1 and then
        // 1.
        sources.push_back(s ? s->id : -1);
    };
    Bill refund = bill(5, Bill::TYPE_REFUND, 20);
    extraOf(refund).refundsid = 1;
    store(refund);

    BillPreviewSheet* sheet = open(refund);
    EXPECT_EQ(actions(sheet), (QStringList{"修改", "删除"}));
    EXPECT_EQ(lines(sheet).last(), QStringLiteral("没有找到原账单"));
    QTest::mouseClick(action(sheet, QStringLiteral("修改")), Qt::LeftButton);
    settle();
    EXPECT_EQ(overlay()->topRoute(), nullptr);  // the sheet closed first

    Bill source = bill(1, Bill::TYPE_SPEND, 50);
    source.remark = QStringLiteral("买鞋");
    store(source);
    // The same refund is opened again, now that its refundsid leads to a stored bill.
    sheet = open(refund);
    const QStringList shown = lines(sheet);
    ASSERT_GE(shown.size(), 2);
    // The source section closes the sheet with two rows, the heading and then the bill, hence the
    // last but one.
    EXPECT_EQ(shown[shown.size() - 2], QStringLiteral("原账单"));
    EXPECT_TRUE(shown.last().contains(QStringLiteral("买鞋"))) << shown.last().toStdString();
    QTest::mouseClick(action(sheet, QStringLiteral("修改")), Qt::LeftButton);
    EXPECT_EQ(sources, (std::vector<qint64>{-1, 1}));
}

TEST_F(BillDetailSheetTest, ARefundedBillListsTheRefundsFoundLocally) {
    Bill b = bill(1, Bill::TYPE_SPEND, 100);
    extraOf(b).refundMap = BillExtra::RefundMap{{11, 10}, {12, 20}, {13, 30}};
    storeRefundsOf1();
    BillPreviewSheet* sheet = open(b);
    const QStringList shown = lines(sheet);
    const qsizetype at = shown.indexOf(QStringLiteral("退款记录"));
    ASSERT_GE(at, 0) << shown.join('\n').toStdString();
    // With the heading at index `at`, refunds 11 and 13 take at + 1 and at + 2 and end the sheet.
    // A row for refund 12, which is named in the map but not stored, would make the size at + 4.
    ASSERT_EQ(shown.size(), at + 3) << shown.join('\n').toStdString();
    EXPECT_TRUE(shown[at + 1].contains(QStringLiteral("退款11")));
    EXPECT_TRUE(shown[at + 2].contains(QStringLiteral("退款13")));
    saveShot(_window->window(), QStringLiteral("bill_detail_refunded"));
}

TEST_F(BillDetailSheetTest, DeleteClosesTheSheetOnlyOnConfirmation) {
    Bill b = bill(1, Bill::TYPE_SPEND, 10);
    store(b);
    BillPreviewSheet* sheet = open(b);
    QTest::mouseClick(action(sheet, QStringLiteral("删除")), Qt::LeftButton);
    ASSERT_EQ(dialogs.size(), 1u);
    // The hook has only recorded the question, so the test plays the cancel button itself. The
    // callback may be unset, and the sheet has to stay in either case.
    if (dialogs[0].options.cancelCallback) dialogs[0].options.cancelCallback();
    settle();
    EXPECT_EQ(overlay()->routeCount(), 1);

    QTest::mouseClick(action(sheet, QStringLiteral("删除")), Qt::LeftButton);
    ASSERT_EQ(dialogs.size(), 2u);
    // Stands for a click on the confirm button; up to this call nothing has been deleted.
    dialogs[1].options.confirmCallback();
    settle();
    EXPECT_EQ(overlay()->topRoute(), nullptr);
    EXPECT_EQ(storedBill(1)->status, Bill::STATUS_DELETED);
    EXPECT_TRUE(events.contains(QStringLiteral("bill.delete 1 status 0")));

    // Another member's bill: the toast, and the sheet stays.
    Bill foreign = bill(2, Bill::TYPE_SPEND, 10);
    foreign.userid = QStringLiteral("B");
    foreign.userName = QStringLiteral("小周");
    store(foreign);
    sheet = open(foreign);
    QTest::mouseClick(action(sheet, QStringLiteral("删除")), Qt::LeftButton);
    // The count is still 2 from the first bill: the refusal comes before any confirmation is asked
    // for.
    EXPECT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(toasts.texts(), QStringList{"不能操作他人账单"});
    EXPECT_EQ(overlay()->routeCount(), 1);
}

TEST_F(BillDetailSheetTest, TheRealConfirmationDeletesARefundedBillAndClosesTheSheet) {
    installDialogReactHook();
    Bill b = bill(1, Bill::TYPE_SPEND, 100);
    b.assetid = 3;
    extraOf(b).refundMap = BillExtra::RefundMap{{11, 10}, {12, 20}};
    store(b);
    for (qint64 id : {11, 12}) {
        Bill r = bill(id, Bill::TYPE_REFUND, id == 11 ? 10 : 20);
        // The refunds are booked on the same account as the bill, so deleting them moves the
        // balance checked at the end.
        r.assetid = 3;
        extraOf(r).refundsid = 1;
        store(r);
    }
    // Starting from 0, the final balance is the net effect of the deletion: 100 for the spending,
    // less 10 and 20 for the refunds, makes 70.
    store(account(3, 0));
    BillPreviewSheet* sheet = open(b);
    QTest::mouseClick(action(sheet, QStringLiteral("删除")), Qt::LeftButton);
    settle();
    // The confirmation is a route of its own above the sheet, so 2 means that the sheet is still
    // open while the question stands.
    ASSERT_EQ(overlay()->routeCount(), 2);
    OverlayRoute* dialog = overlay()->topRoute();
    QStringList texts;
    for (auto* l : dialog->findChildren<QLabel*>()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("提示")));
    EXPECT_TRUE(texts.contains(QStringLiteral("确定要删除此账单吗？与此账单关联的 2 条退款记录也将会一起删除掉")))
        << texts.join('|').toStdString();
    saveShot(_window->window(), QStringLiteral("bill_detail_confirm"));
    auto* confirm = dialog->findChild<QPushButton*>(QStringLiteral("dialogConfirm"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    settle();
    // One click has to close both routes, the dialog and the sheet beneath it.
    EXPECT_EQ(overlay()->topRoute(), nullptr);
    // The refunds go with the bill, marked deleted like it until the server confirms.
    for (qint64 id : {1, 11, 12}) {
        const auto stored = storedBill(id);
        ASSERT_TRUE(stored) << id;
        EXPECT_EQ(stored->status, Bill::STATUS_DELETED) << id;
    }
    // The spending comes back, the refunds that had come in go again.
    EXPECT_DOUBLE_EQ(balance(3), 70);
    // Looks at the last three events only, as others may come before them: the bill is announced
    // first, then its refunds in the order of their ids.
    EXPECT_EQ(events.mid(events.size() - 3), (QStringList{"bill.delete 1 status 0", "bill.delete 11 status 0",
                                                          "bill.delete 12 status 0"}));
}

}  // namespace
