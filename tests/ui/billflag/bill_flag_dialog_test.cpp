/*
 * Drives the bill flag dialog with mouse clicks inside a sheet and checks three outcomes: the pair
 * handed to its callback, the stored feature switch, and the request posted to a fake server. The
 * tests call open() first, because the other helpers look widgets up under the dialog it creates
 * or compare against the route it keeps. The callback appends to a list, so a test can tell no
 * answer from one answer and one from two. Requests arrive later than clicks, so tests wait for an
 * expected one and pump events for a while before asserting that none came.
 */
#include "account/AccountManager.h"
#include "core/HostConfig.h"
#include "core/UserApiConfigs.h"
#include "core/network/AbsRequest.h"
#include "generated/l10n.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/billflag/BillFlagDialog.h"
#include "ui/common/VLDialogReact.h"
#include "ui/widget/switches.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <vector>

namespace {

class FakePackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

// The dialog in a sheet, as its openers show it, with "A" logged in and the
// server faked.
class BillFlagDialogTest : public AppTestBase {
protected:
    // The account, config and host state is static and outlives a fixture, so it is reset before
    // use. The server must exist before its address can be set. A fatal failure here skips the
    // test body but still runs TearDown, which copes with a window that was never created.
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        UserApiConfigs::resetForTests();
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<FakePackageInfo>());
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        // The default answer accepts the update; a test that needs a refusal replaces it for the
        // same path.
        server->replyJson(kPath, Json{{"ec", 200}, {"em", ""}, {"data", nullptr}});
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        installDialogReactHook();
        window = std::make_unique<KitWindow>(QSize(1200, 700));
    }
    void TearDown() override {
        // The window goes first, while the fixture is intact: the dialog's callback writes to
        // results, which is declared after window and would otherwise be destroyed before it.
        // Events then get a turn while the server still exists.
        window.reset();
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        AppTestBase::TearDown();
    }

    // May be called repeatedly in one test; route and dialog then refer to the latest sheet. The
    // builder captures the arguments by reference, so it has to run before showSheet returns.
    void open(int flag, int billType) {
        route = showSheet(window->home(), [&](QWidget*) {
            return dialog = new BillFlagDialog(flag, billType, [this](bool enabled, int flags) {
                results.emplace_back(enabled, flags);
            });
        });
        ASSERT_NE(dialog, nullptr);
        QCoreApplication::processEvents();
    }
    // The assertion ends only this helper, not the calling test, which carries on after a missing
    // row.
    void tap(const char* objectName) {
        auto* target = dialog->findChild<QWidget*>(QString::fromLatin1(objectName));
        ASSERT_NE(target, nullptr) << objectName;
        QTest::mouseClick(target, Qt::LeftButton);
    }
    QAbstractButton* confirmButton() const { return dialog->findChild<QAbstractButton*>("billFlagConfirm"); }
    // The row must exist, as both lookups are dereferenced: a dialog for bill type 1 has no
    // billFlagNotBudget row to ask about.
    bool checked(const char* row) const {
        return dialog->findChild<QWidget*>(QString::fromLatin1(row))->findChild<QCheckBox*>()->isChecked();
    }
    // The switch-off warning, or nullptr when it is not showing.
    OverlayRoute* warning() const {
        // Whatever route lies above the sheet counts as the warning, so this holds only while
        // nothing else opens on top.
        OverlayRoute* top = window->overlay()->topRoute();
        return top && top != route ? top : nullptr;
    }
    // Turns the feature switch off, which raises the warning.
    void switchOff() {
        QTest::mouseClick(dialog->findChild<VLSwitchWidget*>("billFlagSwitch"), Qt::LeftButton);
        // No events are pumped after the click, so the warning has to be up by the time the click
        // returns.
        ASSERT_NE(warning(), nullptr);
    }
    void answerWarning(const char* button) {
        QTest::mouseClick(warning()->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    std::vector<FakeServer::Request> updates() const { return server->requestsTo(kPath); }

    static inline const QString kPath = QStringLiteral("/user/updateconfig");
    std::unique_ptr<FakeServer> server;
    std::unique_ptr<KitWindow> window;
    ToastRecorder toasts;
    OverlayRoute* route = nullptr;
    // Becomes null by itself once the dialog is destroyed.
    QPointer<BillFlagDialog> dialog;
    std::vector<std::pair<bool, int>> results;
};

// Bit 1 is the not-count box and bit 2 the not-budget box. Flag 3 with not-count tapped loses bit
// 1 and gives 2; flag 2 on an income bill gains bit 1 and gives 3, although no row shows bit 2.
TEST_F(BillFlagDialogTest, TapsToggleTheBitsAndConfirmReturnsThem) {
    const struct {
        int flag;
        int billType;
        std::vector<const char*> taps;
        int result;
    } cases[] = {
        {3, 0, {"billFlagNotCount"}, 2},
        {0, 0, {"billFlagNotCount", "billFlagNotBudget"}, 3},
        {1, 0, {"billFlagNotCount", "billFlagNotCount"}, 1},
        {2, 1, {"billFlagNotCount"}, 3},  // income: bit 2 kept as given
        {0, 1, {}, 0},
    };
    for (const auto& c : cases) {
        // Labels a failure with both inputs: flag 3 with type 0 reads 30, flag 2 with type 1 reads
        // 21.
        SCOPED_TRACE(c.flag * 10 + c.billType);
        results.clear();
        open(c.flag, c.billType);
        EXPECT_EQ(dialog->findChild<QWidget*>("billFlagNotBudget") != nullptr, c.billType != 1);
        EXPECT_EQ(checked("billFlagNotCount"), (c.flag & 1) != 0);
        for (const char* row : c.taps) tap(row);
        EXPECT_EQ(checked("billFlagNotCount"), (c.result & 1) != 0);
        EXPECT_TRUE(results.empty());  // nothing before confirm
        QTest::mouseClick(confirmButton(), Qt::LeftButton);
        EXPECT_TRUE(route->isClosed());
        EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, c.result}}));
        pumpEvents(0);  // a short look: the dialog sends nothing itself
    }
    EXPECT_TRUE(updates().empty());
}

// click() goes straight to the button, so the second press arrives even though the first has
// already closed the sheet.
TEST_F(BillFlagDialogTest, ConfirmingTwiceGivesOneResult) {
    open(1, 0);
    QAbstractButton* confirm = confirmButton();
    confirm->click();
    confirm->click();
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 1}}));
}

// Both bits are set at the start, yet the result carries 0: switching the feature off drops the
// flags as well.
TEST_F(BillFlagDialogTest, SwitchingOffTurnsTheFeatureOffForTheUser) {
    open(3, 0);
    EXPECT_TRUE(UserApiConfigs::isBillFlagOpen());
    switchOff();
    EXPECT_EQ(warning()->findChild<QLabel*>("dialogTitle")->text(), "提示");
    EXPECT_EQ(warning()->findChild<QLabel*>("dialogMessage")->text(), S::of().bill_flag_close_hint());
    answerWarning("dialogConfirm");

    EXPECT_TRUE(route->isClosed());
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 0}}));
    EXPECT_FALSE(UserApiConfigs::isBillFlagOpen());
    (void)waitUntil([&] { return !updates().empty(); });
    const auto sent = updates();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].field("uid"), "A");
    // The field v holds JSON as text, so it is parsed and compared by content, not by spelling.
    EXPECT_EQ(Json::parse(sent[0].field("v").toStdString()), (Json{{"billflag", 0}}));
    EXPECT_TRUE(toasts.texts().isEmpty());
}

TEST_F(BillFlagDialogTest, AFailedRequestLeavesTheSwitchOffAndTheResultAsGiven) {
    server->replyJson(kPath, Json{{"ec", 500}, {"em", "服务器开小差了"}, {"data", nullptr}});
    open(1, 0);
    switchOff();
    answerWarning("dialogConfirm");
    // The refusal has been handled once its toast shows.
    (void)waitUntil([&] { return !toasts.texts().isEmpty(); });
    // One request only: the refusal has not triggered a retry, and neither the stored switch nor
    // the result is rolled back.
    EXPECT_EQ(updates().size(), 1u);
    EXPECT_EQ(toasts.texts(), QStringList{"服务器开小差了"});  // the request layer's toast
    EXPECT_FALSE(UserApiConfigs::isBillFlagOpen());
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 0}}));
}

TEST_F(BillFlagDialogTest, CancellingTheWarningRestoresTheSwitch) {
    open(1, 0);
    switchOff();
    answerWarning("dialogCancel");
    EXPECT_TRUE(dialog->billflag());
    EXPECT_TRUE(dialog->findChild<VLSwitchWidget*>("billFlagSwitch")->value());
    EXPECT_FALSE(route->isClosed());
    // Tapping after the cancel shows that the boxes work again and kept their state: 1 plus bit 2
    // gives 3.
    tap("billFlagNotBudget");
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 3}}));
    pumpEvents(50);  // a short look: the dialog sends nothing itself
    EXPECT_TRUE(updates().empty());
    EXPECT_TRUE(UserApiConfigs::isBillFlagOpen());
}

TEST_F(BillFlagDialogTest, DismissedWarningCountsAsCancelled) {
    open(1, 0);
    switchOff();
    // Kept in a variable because warning() no longer returns this route once it has closed.
    OverlayRoute* shown = warning();
    QTest::mouseClick(shown, Qt::LeftButton, {}, QPoint(5, 5));  // outside the frame
    EXPECT_TRUE(shown->isClosed());
    // The dismissal is answered once the closing has had its turn.
    (void)waitUntil(
        [&] { return dialog->billflag() && dialog->findChild<VLSwitchWidget*>("billFlagSwitch")->value(); });
    // The wait's own result is discarded, so these checks are what reports a timeout.
    EXPECT_TRUE(dialog->billflag());
    EXPECT_TRUE(dialog->findChild<VLSwitchWidget*>("billFlagSwitch")->value());
    tap("billFlagNotBudget");  // the boxes react again
    EXPECT_TRUE(checked("billFlagNotBudget"));
    QTest::mouseClick(confirmButton(), Qt::LeftButton);
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{true, 3}}));
    pumpEvents(50);  // a short look: the dialog sends nothing itself
    EXPECT_TRUE(updates().empty());
    EXPECT_TRUE(UserApiConfigs::isBillFlagOpen());
}

TEST_F(BillFlagDialogTest, SwitchingOffLoggedOutStoresTheSwitchOnly) {
    // Undoes the login made in SetUp; without a user the switch is stored locally and no request
    // follows.
    AccountManager::resetForTests();
    AccountManager::init();
    open(2, 0);
    switchOff();
    answerWarning("dialogConfirm");
    EXPECT_EQ(results, (std::vector<std::pair<bool, int>>{{false, 0}}));
    EXPECT_FALSE(UserApiConfigs::isBillFlagOpen());
    pumpEvents(100);  // a short look: the dialog sends nothing itself
    EXPECT_TRUE(updates().empty());
}

// Closing without confirming makes no callback at all, rather than one repeating the flags it was
// given.
TEST_F(BillFlagDialogTest, ClosingTheSheetOtherwiseReturnsNothing) {
    open(1, 0);
    route->close();
    pumpEvents(0);  // a short look for a result
    EXPECT_TRUE(results.empty());
}

TEST_F(BillFlagDialogTest, GuideLinkOpensTheHelpPage) {
    open(0, 0);
    tap("billFlagGuide");
    ASSERT_EQ(urlLauncher->launched.size(), 1u);
    const QUrl url = urlLauncher->launched[0];
    // The query is stripped before comparing, so parameters added to the opened address do not
    // matter here.
    EXPECT_EQ(url.adjusted(QUrl::RemoveQuery).toString(), BillFlagDialog::guideUrl());
    EXPECT_EQ(url.path(), "/ji-zhang-jie-mian/not_include.html");
}

// Renders the dialog in its sheet for looking at it: the shots folder
// "billflag", only when pictures are asked for (screen_check::shotsDir).
TEST_F(BillFlagDialogTest, Shots) {
    if (screen_check::shotsDir(QStringLiteral("billflag")).isEmpty()) GTEST_SKIP();
    open(1, 0);
    EXPECT_TRUE(waitForLayout());
    screen_check::keep(screen_check::shot(window->window()), QStringLiteral("billflag"), QStringLiteral("bill_flag"));
    // The second picture reuses the open dialog, now with the warning above it, and waits for
    // layout again before the grab.
    switchOff();
    EXPECT_TRUE(waitForLayout());
    screen_check::keep(screen_check::shot(window->window()), QStringLiteral("billflag"),
                       QStringLiteral("bill_flag_warning"));
}

}  // namespace
