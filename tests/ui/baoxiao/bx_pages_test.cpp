// The reimbursement screen as a user drives it: its two lists, ticking
// bills, the bar's amount, date and select-all, reimbursing and undoing,
// against the fake server.
#include "bx_fixture.h"
#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "support/KitWindow.h"
#include "ui/baoxiao/BxManagePage.h"
#include "ui/baoxiao/BxRoutes.h"
#include "ui/baoxiao/BxSinglePage.h"
#include "ui/baoxiao/SelectBillNotifier.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/bill/widget/BillItemWidget.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/common/VLDialogReact.h"
#include "ui/home/HomeRoutes.h"
#include "ui/widget/CircularProgress.h"
#include "ui/widget/switches.h"
#include "utils/functions.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

namespace {

const QString kList = QStringLiteral("/bill/listbaox3");
const QString kBaoxiao = QStringLiteral("/bill/baoxiaov3");
const QString kUndo = QStringLiteral("/bill/unbaoxiao");

Json ok(Json data = Json::array({1})) { return Json{{"ec", 200}, {"data", data}}; }

Json page(const QList<Bill>& bills, bool more = false) {
    Json list = Json::array();
    for (const Bill& b : bills) list.push_back(b.toJson());
    return ok(Json{{"list", list}, {"hasmore", more ? 1 : 0}});
}

QString textOf(QWidget* w) {
    auto* l = qobject_cast<QLabel*>(w);
    if (!l && w) l = w->findChild<QLabel*>();
    return l ? l->text() : QStringLiteral("<none>");
}

qint64 at(int day, int hour = 12) { return QDateTime(QDate(2026, 11, day), QTime(hour, 0)).toSecsSinceEpoch(); }

}  // namespace

class BxPagesTest : public BxTestBase {
protected:
    void SetUp() override {
        BxTestBase::SetUp();
        UserApiConfigs::resetForTests();
        installDialogReactHook();
        BxRoutes::instance() = BxRoutes::defaults();
        // 30 newest, 50, 20 oldest; one reimbursed bill of 80 (share 60).
        open3 = {bxBill(1, 30, at(20)), bxBill(2, 50, at(10)), bxBill(3, 20, at(2))};
        done1 = reimbursed(bxBill(5, 80, at(5)), 9, 60);
        store(open3);
        store({done1});
        store(account(9, 100, "Salary <card>"));
        server->replyWith(kList, [this](const FakeServer::Request& r) {
            const bool reimbursedList = r.field("t") == "1";
            QList<Bill> bills;
            for (qint64 id : reimbursedList ? serverDone : serverOpen) {
                if (auto b = storedBill(id)) bills << *b;
            }
            FakeServer::Reply reply;
            reply.body = QByteArray::fromStdString(jsonutil::dump(page(bills)));
            return reply;
        });
    }
    void TearDown() override {
        window.reset();
        BxRoutes::instance() = BxRoutes::defaults();
        UserApiConfigs::resetForTests();
        BxTestBase::TearDown();
    }

    void open(int tab = 0) {
        window = std::make_unique<KitWindow>(QSize(900, 800));
        manage = new BxManagePage(tab);
        window->navigator()->push(manage);
        settle();
    }
    void settle(int ms = 150) { pumpEvents(ms); }
    BxSinglePage* shown() const { return manage->tab(manage->currentIndex()); }
    OverlayHost* overlay() const { return window->overlay(); }

    BillItemWidget* row(qint64 id) const {
        for (auto* r : shown()->findChildren<BillItemWidget*>()) {
            if (r->bill() && r->bill()->id == id) return r;
        }
        return nullptr;
    }
    void tick(qint64 id) {
        BillItemWidget* r = row(id);
        ASSERT_NE(r, nullptr) << id;
        auto* box = r->findChild<QCheckBox*>(QStringLiteral("billCheck"));
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
        settle(20);
    }
    QWidget* bar() const { return shown()->findChild<QWidget*>(QStringLiteral("bxBottomBar")); }
    QString barText(const char* name) const {
        auto* l = bar() ? bar()->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return l ? l->text() : QStringLiteral("<none>");
    }
    void tapBar(const char* name) {
        ASSERT_NE(bar(), nullptr);
        auto* w = bar()->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        settle(20);
    }
    template <typename T>
    T* inOverlay(const char* name) const {
        OverlayRoute* top = overlay()->topRoute();
        return top ? top->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void press(const char* name) {
        auto* b = inOverlay<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        settle(300);
    }
    void enterAmount(const QString& text) {
        tapBar("bxAmountRow");
        auto* field = inOverlay<QLineEdit>("dialogField");
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->text().isEmpty());
        QTest::keyClicks(field, text);
        press("dialogConfirm");
    }

    QList<Bill> open3;
    Bill done1;
    // The ids of stored bills the server lists in each state.
    QList<qint64> serverOpen{1, 2, 3};
    QList<qint64> serverDone{5};
    std::unique_ptr<KitWindow> window;
    BxManagePage* manage = nullptr;
};

TEST_F(BxPagesTest, HomeOpensTheScreenOnTheAskedTabAndEachTabLoadsItsListOnce) {
    BasePage* p = HomeRoutes::instance().bxManage(1);
    manage = qobject_cast<BxManagePage*>(p);
    ASSERT_NE(manage, nullptr);
    window = std::make_unique<KitWindow>(QSize(900, 800));
    window->navigator()->push(manage);
    settle();
    EXPECT_EQ(manage->currentIndex(), 1);
    EXPECT_EQ(manage->segments()->selectedIndex(), 1);
    EXPECT_EQ(manage->tab(0), nullptr);  // made when first shown
    ASSERT_NE(manage->tab(1), nullptr);
    EXPECT_TRUE(manage->tab(1)->isBaoxiaoed());
    EXPECT_NE(row(5), nullptr);
    EXPECT_EQ(row(1), nullptr);
    ASSERT_EQ(server->requestsTo(kList).size(), 1u);
    EXPECT_EQ(server->requestsTo(kList).at(0).field("t"), "1");

    QTest::mouseClick(manage->segments(), Qt::LeftButton, {}, manage->segments()->segmentRect(0).center());
    settle();
    EXPECT_EQ(manage->currentIndex(), 0);
    EXPECT_FALSE(manage->tab(0)->isBaoxiaoed());
    for (qint64 id : {1, 2, 3}) EXPECT_NE(row(id), nullptr) << id;
    // Back and forth: the lists stay, nothing is fetched again.
    manage->switchTo(1);
    manage->switchTo(0);
    settle();
    EXPECT_EQ(server->requestsTo(kList).size(), 2u);
    EXPECT_EQ(server->requestsTo(kList).at(1).field("t"), "0");
    EXPECT_FALSE(functions::isExpired(BxSinglePage::refreshKey(true), 3600000));
}

TEST_F(BxPagesTest, ListsTheServerEmptiedShowTheirHintAndNoBar) {
    // The server's first page replaces the stored list: none left.
    serverOpen.clear();
    serverDone.clear();
    open(0);
    auto* empty = shown()->findChild<QWidget*>(QStringLiteral("bxEmpty"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(shown()->scrollArea()->isVisible());
    EXPECT_EQ(textOf(empty), QStringLiteral("无未报销账单"));
    EXPECT_EQ(bar(), nullptr);
    manage->switchTo(1);
    settle();
    empty = shown()->findChild<QWidget*>(QStringLiteral("bxEmpty"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(textOf(empty), QStringLiteral("无已报销账单"));
}
