// The login-devices screen against the fake server: the current device is
// marked and cannot be removed, a removal takes only its own row, the help
// sheet, and the other-platforms row that opens the screen.
#include "account_fixture.h"

#include "core/Configs.h"
#include "ui/account/LoginRecordManagePage.h"
#include "ui/settings/CrossPlatformPage.h"
#include "ui/settings/SettingsRoutes.h"

#include <QPointer>

namespace {

// Each test prepares the fake server's answer, opens the devices screen for the signed-in user u42
// and compares the page's records with the rows it shows. The records are an optional: no value
// means no list has been accepted yet, while an empty list is a value. Removals go through the
// row's delete button and the confirm dialog, and the tests then wait for the record count or a
// toast, because replies arrive asynchronously.
class LoginRecordsTest : public AccountScreenTest {
protected:
    // The base set-up runs first, as the login builds on the fixture.
    void SetUp() override {
        AccountScreenTest::SetUp();
        login(Json{{"id", "u42"}, {"name", "Ann"}, {"platform", 6}, {"email", "ann@example.com"}});
    }
    // The answer for the list must be set before calling this. A refused list leaves the records
    // without a value, so the wait here could not be met; a test of that case pushes the page
    // itself.
    LoginRecordManagePage* open() {
        auto* page = push(new LoginRecordManagePage());
        waitFor([page] { return page->records().has_value(); });
        return page;
    }
    // isHidden() is true only for a label hidden explicitly, whereas isVisible() would also be
    // false for one whose parent is not on screen. The names come in the order of the child
    // widgets, which the tests compare with the order of the records.
    static QStringList names(QWidget* page) {
        QStringList out;
        for (auto* label : page->findChildren<QLabel*>(QStringLiteral("loginRecordName")))
            if (!label->isHidden()) out << label->text();
        return out;
    }
    // Rows are found by position, counted from zero; a position without a row gives null.
    static QWidget* item(QWidget* page, int i) {
        return page->findChild<QWidget*>(QStringLiteral("loginRecordItem.%1").arg(i));
    }
};

TEST_F(LoginRecordsTest, MarksTheCurrentDeviceAndRemovesOnlyTheChosenRow) {
    const QString own = Configs::getDeviceID().value_or(QString());
    // An empty own id would make the third record below meaningless, so the test stops here.
    ASSERT_FALSE(own.isEmpty());
    ASSERT_EQ(KV::getSysString(QStringLiteral("local_device_id")), own);
    server->replyJson(QStringLiteral("/account/loginrecords2"),
                      Json{{"ec", 200},
                           {"data",
                            {{"list",
                              {{{"id", 1}, {"name", "Mac"}, {"deviceid", "d-1"}, {"iscurrent", 1}, {"time", 1700049600}},
                               {{"id", 2}, {"name", "Phone"}, {"deviceid", "d-2"}, {"iscurrent", 0}},
                               {{"id", 3}, {"name", "Here"}, {"deviceid", own.toStdString()}, {"iscurrent", 0}},
                               {{"id", 4}, {"name", "Tablet"}, {"deviceid", "d-4"}, {"iscurrent", 2}}}}}}});
    QPointer<LoginRecordManagePage> page = open();
    EXPECT_EQ(sentField(QStringLiteral("/account/loginrecords2"), QStringLiteral("uid")), QStringLiteral("u42"));
    EXPECT_EQ(names(page), (QStringList{"Mac", "Phone", "Here", "Tablet"}));
    // "Mac" is current by its flag of 1, and "Here" by its device id alone, as its flag is 0.
    // "Tablet" has the flag 2, which does not count as current.
    const bool current[] = {true, false, true, false};
    for (int i = 0; i < 4; ++i) {
        auto* row = item(page, i);
        ASSERT_NE(row, nullptr);
        // The mark and the delete button exclude each other: a row has exactly one of them.
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("loginRecordCurrent")) != nullptr, current[i]) << i;
        EXPECT_EQ(row->findChild<QWidget*>(QStringLiteral("loginRecordDelete")) != nullptr, !current[i]) << i;
    }
    EXPECT_EQ(item(page, 0)->findChild<QLabel*>(QStringLiteral("loginRecordCurrent"))->text(), QStringLiteral("当前设备"));
    // The "Phone" record came without a time, for which the row shows a placeholder.
    EXPECT_EQ(item(page, 1)->findChild<QLabel*>(QStringLiteral("loginRecordTime"))->text(), QStringLiteral("--"));

    // A refused removal keeps the row.
    server->replyJson(QStringLiteral("/account/removelogin"), Json{{"ec", 8888}, {"em", R"({"code":1,"msg":"稍后再试"})"}});
    tap(item(page, 1)->findChild<QWidget*>(QStringLiteral("loginRecordDelete")));
    EXPECT_EQ(dialogText("dialogTitle"), QStringLiteral("删除"));
    confirmDialog();
    // The refusal has been handled once its toast shows.
    waitFor([&] {
        return !server->requestsTo(QStringLiteral("/account/removelogin")).empty() &&
               toasts.texts().contains(QStringLiteral("稍后再试"));
    });
    EXPECT_EQ(names(page), (QStringList{"Mac", "Phone", "Here", "Tablet"}));

    // Forgets the refused attempt and the first fetch, so the fields read below belong to the
    // second removal and an empty list of fetches at the end means there was no new one.
    server->clearRequests();
    server->replyJson(QStringLiteral("/account/removelogin"), Json{{"ec", 200}});
    tap(item(page, 1)->findChild<QWidget*>(QStringLiteral("loginRecordDelete")));
    confirmDialog();
    // The count falls from four to three only once the accepted removal has been handled.
    waitFor([&] { return page->records()->size() == 3; });
    // The removal names the record twice: "did" is the record's id and "v" its device id.
    EXPECT_EQ(sentField(QStringLiteral("/account/removelogin"), QStringLiteral("did")), QStringLiteral("2"));
    EXPECT_EQ(sentField(QStringLiteral("/account/removelogin"), QStringLiteral("v")), QStringLiteral("d-2"));
    EXPECT_EQ(names(page), (QStringList{"Mac", "Here", "Tablet"}));
    // The list is not fetched again.
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/account/loginrecords2")).empty());
}

TEST_F(LoginRecordsTest, TwoRemovalsUnderWayEachTakeTheirOwnRow) {
    server->replyJson(QStringLiteral("/account/loginrecords2"),
                      Json{{"ec", 200},
                           {"data",
                            {{"list",
                              {{{"id", 1}, {"name", "A"}, {"deviceid", "d-1"}},
                               {{"id", 2}, {"name", "B"}, {"deviceid", "d-2"}},
                               {{"id", 3}, {"name", "C"}, {"deviceid", "d-3"}}}}}}});
    QPointer<LoginRecordManagePage> page = open();
    // With both replies held, no row goes before the second removal is asked for, so position 1
    // still means "B" at the second tap.
    server->holdReplies(QStringLiteral("/account/removelogin"));
    tap(item(page, 0)->findChild<QWidget*>(QStringLiteral("loginRecordDelete")));
    confirmDialog();
    tap(item(page, 1)->findChild<QWidget*>(QStringLiteral("loginRecordDelete")));
    confirmDialog();
    waitFor([&] { return server->heldCount() == 2; });
    server->releaseHeld();
    // Both replies must have been handled, taking three records down to one.
    waitFor([&] { return page->records()->size() == 1; });
    // Removing by remembered position would go wrong here: taking position 0 from A, B, C leaves
    // B, C, and then position 1 would take C and leave B.
    EXPECT_EQ(names(page), QStringList{"C"});
}

TEST_F(LoginRecordsTest, SpinnerUntilTheListArrivesEmptyListAndHelpSheet) {
    server->replyJson(QStringLiteral("/account/loginrecords2"), Json{{"ec", 500}});
    // Pushed directly instead of through open(), which waits for records that this refusal does
    // not bring.
    QPointer<LoginRecordManagePage> page = push(new LoginRecordManagePage());
    // The refused list has been handled once its toast shows.
    waitFor([&] {
        return !server->requestsTo(QStringLiteral("/account/loginrecords2")).empty() && !toasts.texts().isEmpty();
    });
    // A failed fetch is kept apart from an empty list: the records stay without a value and the
    // spinner goes on.
    EXPECT_FALSE(page->records());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("loginRecordSpinner"))->isVisible());
    window.reset();

    // The answer is accepted but its data has no "list" at all, which must count as an empty list
    // and stop the spinner.
    server->replyJson(QStringLiteral("/account/loginrecords2"), Json{{"ec", 200}, {"data", Json::object()}});
    page = open();
    EXPECT_TRUE(page->records()->empty());
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("loginRecordSpinner"))->isVisible());

    tap(page->findChild<QWidget*>(QStringLiteral("loginRecordHelp")));
    // The help sheet is looked for as the top route; its labels are read next, so a null must stop
    // the test.
    ASSERT_NE(topRoute(), nullptr);
    QStringList texts;
    for (auto* label : topRoute()->findChildren<QLabel*>()) texts << label->text();
    // contains() on a string list compares whole entries, so each text must be the full text of
    // one label.
    for (const char* expected : {"说明", "删除记录", "重置密码", "重复记录", "如果是同一设备，卸载重装后再登录，那么会出现重复的登录记录"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
}

TEST_F(LoginRecordsTest, TheOtherPlatformsRowOpensTheDevicesScreen) {
    server->replyJson(QStringLiteral("/account/loginrecords2"), Json{{"ec", 200}, {"data", {{"list", Json::array()}}}});
    // The route table is a shared instance, so it is set to its defaults here and the row does not
    // depend on routes another test may have put in.
    SettingsRoutes::instance() = SettingsRoutes::defaults();
    auto* page = push(new CrossPlatformPage());
    tap(page->findChild<QWidget*>(QStringLiteral("crossPlatformLoginDevices")));
    // The cast gives null if the current page is still the other-platforms page, so the check
    // fails when the row opens nothing.
    EXPECT_NE(qobject_cast<LoginRecordManagePage*>(window->navigator()->currentPage()), nullptr);
}

}  // namespace
