// The settings screen as a user meets it: rows by login state, switches
// that store locally and mirror to the server only when logged in, the
// theme and money-colour dialogs, the hidden title-tap gesture, and the
// labs, operation-log, other-platforms and widget-guide screens it leads to.
#include "account/AccountManager.h"
#include "bean/Book.h"
#include "bean/User.h"
#include "bean/UserLog.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/network/AbsRequest.h"
#include "core/network/api/UserAPI.h"
#include "database/KVDao.h"
#include "generated/l10n.h"
#include "support/FakeServer.h"
#include "support/FullDisk.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "ui/account/LoginRecordManagePage.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/category/CategoryManagePage.h"
#include "ui/currency/BaseCurrencyWidget.h"
#include "ui/book/clear/ClearBookPage.h"
#include "ui/currency/CurrencyManagePage.h"
#include "ui/export/ExportPage.h"
#include "ui/import/ImportPage.h"
#include "ui/home/PlaceholderPage.h"
#include "ui/home/month/weekly_entry.h"
#include "ui/settings/CrossPlatformPage.h"
#include "ui/settings/LabsPage.h"
#include "ui/settings/SettingsItemIcons.h"
#include "ui/settings/SettingsPage.h"
#include "ui/settings/SettingsRoutes.h"
#include "ui/settings/UserLogPage.h"
#include "ui/settings/WidgetSettingPage.h"
#include "ui/settings/settings_providers.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/switches.h"
#include "widgetkit/home_widgets.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// The canned reply and the request lookups share this one path, so a count of 0 requests means
// nothing was sent and not that the test looked in the wrong place.
const QString kUpdateConfig = QStringLiteral("/user/updateconfig");

// Runs the real settings screens against a local fake server, a hand-moved clock, a toast recorder
// and one window. A test normally calls login() or stays logged out, opens the screen with
// openSettings(), taps rows by name, then compares three places: what the screen shows, what the
// store holds and what the server received. The singletons are reset before and after a test,
// since they outlive the fixture.
class SettingsPageTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        UserApiConfigs::resetForTests();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        ThemeManager::instance().resetForTests();
        weekly_entry::resetForTests();
        // The clock stands at 18:05:20 local time on 9 March 2024 until a test advances it, which
        // lets the title-tap and rating tests check limits to the exact millisecond or second.
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2024, 3, 9), QTime(18, 5, 20)).toMSecsSinceEpoch());
        HostConfig::resetForTests();
        // The host is about to change, so a client kept from an earlier test must not carry this
        // test's requests. The server has to be running before its address can be handed to
        // HostConfig.
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        server->replyJson(kUpdateConfig, Json{{"ec", 200}});
        HostConfig::updateConfigHost(server->baseUrl());
        // The routes live in a process-wide object, so they are put back to the defaults here and
        // a test can rely on rows leading to the real screens.
        SettingsRoutes::instance() = SettingsRoutes::defaults();
        toasts = std::make_unique<ToastRecorder>();
        window = std::make_unique<KitWindow>(QSize(1200, 700));
    }

    // Takes things down in the order of use: the window with its pages first, while the server,
    // clock and singletons they may still call exist, then the client before the server it talks
    // to.
    void TearDown() override {
        window.reset();
        pumpEvents(20);
        // Plain event processing outside a running event loop leaves deleteLater() objects alive.
        // Sending the DeferredDelete events by hand destroys them now, before the singletons below
        // are reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        toasts.reset();
        AbsRequest::dropCachedClient();
        server.reset();
        // The labs test pins a pair of hosts. They are cleared before the reset so that the next
        // test doesn't start with addresses of servers that are gone.
        HostConfig::setFixedHostsForTests(std::nullopt);
        HostConfig::resetForTests();
        weekly_entry::resetForTests();
        ThemeManager::instance().resetForTests();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        clock.reset();
        AppTestBase::TearDown();
    }

    // Registered before coupons went off by default.
    static void signIn(std::optional<qint64> registered = 1600000000) {
        // The registration time is in seconds, as the rating test takes it from Clock::nowSec();
        // the default 1600000000 falls on 13 September 2020.
        User u;
        u.id = QStringLiteral("A");
        u.time = registered;
        // A failed ASSERT leaves this helper but not the test that called it, so a test goes on
        // after a failed sign-in and shows further failures that stem from it.
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    // Signs in as user A and makes book 5 the current one. The category screen test relies on that
    // number when it checks which book it was given.
    void login() {
        signIn();
        Book b(5, QStringLiteral("A"));
        b.name = QStringLiteral("日常账本");
        ASSERT_TRUE(BookManager::bookManager().switchBook(b, false));
    }

    // The settings screen once it has loaded its rows and the version line
    // (two loads after a short delay, each building the list anew).
    SettingsPage* openSettings() {
        // The result of the wait is dropped on purpose of the return value: after a timeout the
        // caller still gets the page if it is on top, loaded or not, and null if another page is
        // there.
        gotoPage(window->home(), new SettingsPage());
        (void)waitUntil([&] {
            // The top page is looked up again on each poll instead of being kept from the start,
            // so the wait also covers the time until the new page has come to the top.
            auto* page = qobject_cast<SettingsPage*>(currentPage());
            return page && page->isLoaded() && page->versionText().has_value();
        });
        return qobject_cast<SettingsPage*>(window->navigator()->currentPage());
    }

    QWidget* currentPage() const { return window->navigator()->currentPage(); }
    // The value the settings file holds under a key, read as the next start
    // would (null when absent or unreadable).
    Json storedValue(const QString& key) const {
        // Reads the file itself and not KV, because KV already answers with a new value while its
        // write is still waiting or has failed. The full-disk tests depend on this difference.
        QFile file(settingsPath());
        if (!file.open(QIODevice::ReadOnly)) return Json();
        // The last argument turns exceptions off, so broken or half-written text gives a discarded
        // value. That is not an object, and the next line then returns null instead of throwing
        // from value().
        const Json stored = Json::parse(file.readAll().toStdString(), nullptr, false);
        return stored.is_object() ? stored.value(key.toStdString(), Json()) : Json();
    }
    // The top page once it is a T; null when it does not become one.
    template <typename T>
    T* pageOf() const {
        (void)waitUntil([&] { return qobject_cast<T*>(currentPage()) != nullptr; });
        return qobject_cast<T*>(currentPage());
    }
    // Leaves the top page and waits until the page under it shows again.
    void popTo(QWidget* page) {
        window->navigator()->pop();
        ASSERT_TRUE(waitUntil([&] { return currentPage() == page; }));
    }

    // Finds a row by its object name and gives null when there is none, which is how the tests
    // show that a row is hidden. The list is rebuilt after a tap, so look the row up again rather
    // than keep the pointer.
    static QWidget* row(QWidget* page, const QString& name) {
        return page->findChild<QWidget*>(QStringLiteral("settingsRow.") + name);
    }
    // Gives null for a row without a switch. The callers use the result directly, so pass the name
    // of a row that is shown and has one.
    static VLSwitchWidget* switchOf(QWidget* page, const QString& name) {
        return page->findChild<VLSwitchWidget*>(QStringLiteral("settingsSwitch.") + name);
    }
    // Clicks the row (not its switch); the list rebuilds at once.
    static void tap(QWidget* page, const QString& name) {
        QWidget* r = row(page, name);
        ASSERT_NE(r, nullptr) << name.toStdString();
        // With no point given, QTest clicks the centre of the widget. The point 40 pixels from the
        // left edge at half height makes the place of the click independent of the row's width.
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(40, r->height() / 2));
    }

    // Collects the label texts of the options in the topmost overlay, in the order the widgets are
    // found, and gives an empty list when no overlay is open. Tests compare the whole list, so an
    // extra option or a changed order fails too.
    QStringList dialogOptions() const {
        QStringList out;
        if (OverlayRoute* top = window->overlay()->topRoute())
            for (auto* r : top->findChildren<QWidget*>(QStringLiteral("simpleDialogOption")))
                for (auto* l : r->findChildren<QLabel*>()) out << l->text();
        return out;
    }
    // Looks for an exact text match and clicks the option that holds the label. False means that
    // no dialog is open or that it has no such option, so asserting the result also proves the tap
    // before it opened the dialog.
    bool clickDialogOption(const QString& text) {
        OverlayRoute* top = window->overlay()->topRoute();
        if (!top) return false;
        for (auto* r : top->findChildren<QWidget*>(QStringLiteral("simpleDialogOption")))
            for (auto* l : r->findChildren<QLabel*>())
                if (l->text() == text) {
                    // The function returns straight after the click, because the choice may close
                    // the dialog and the widgets in both loops must not be touched after that.
                    QTest::mouseClick(r, Qt::LeftButton);
                    return true;
                }
        return false;
    }

    // Waits for the wanted number and then looks a little longer, so a test that expects 1 also
    // catches a second request. With the default of 0 the wait ends at once and the short look
    // alone is what shows that nothing was sent. After a timeout the list is simply shorter than
    // asked.
    std::vector<FakeServer::Request> configRequests(int wantAtLeast = 0) {
        (void)waitUntil([&] { return int(server->requestsTo(kUpdateConfig).size()) >= wantAtLeast; });
        // A short look for more than asked for.
        pumpEvents(30);
        return server->requestsTo(kUpdateConfig);
    }

    // These are pointers so that SetUp can build them after the singletons are reset and TearDown
    // can end them in its own order instead of the reverse order of declaration.
    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeServer> server;
    std::unique_ptr<ToastRecorder> toasts;
    std::unique_ptr<KitWindow> window;
};

// Nothing in this test signs in, and the request check at its end covers the taps made before it.
// A new switch that works logged out belongs above that check.
TEST_F(SettingsPageTest, LoggedOutShowsTheOpenRowsAndChangesSwitchesLocallyOnly) {
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isLoaded());
    for (const char* absent : {"multiCurrency", "baseCurrency", "currencyManage", "asset", "baoxiao", "clearBook",
                               "categories", "expandSub"})
        EXPECT_EQ(row(page, QString::fromLatin1(absent)), nullptr) << absent;
    // The desktop never shows the vibration, widget, social-profile or privacy rows.
    for (const char* absent : {"vibrate", "widget", "xhs", "privacy"})
        EXPECT_EQ(row(page, QString::fromLatin1(absent)), nullptr) << absent;
    for (const char* shown : {"theme", "coupon", "billImage", "billFlag", "billTime", "import", "export", "quickOpen",
                              "thousands", "budgetEntry", "weekly", "security", "moneyColor", "labs", "guide"})
        EXPECT_NE(row(page, QString::fromLatin1(shown)), nullptr) << shown;

    int refreshUi = 0;
    // The handler counts into a local variable by reference and is kept in a variable, so that the
    // same handler can be taken off the bus at the end of the test.
    auto handler = EventBus::makeHandler([&refreshUi](const EventPayload&) { ++refreshUi; });
    EventBus::eventBus().addListener(QStringLiteral("bill.main_refresh_ui"), handler);

    // Local switches: the row's switch flips and the value is stored.
    struct Case {
        // Pairs the name of a row with a way to read its stored value. It is a function because
        // the value is read before and after the tap, and because quickOpen is read from KV while
        // the others come from UserApiConfigs.
        const char* row;
        std::function<bool()> stored;
    };
    const std::vector<Case> local{
        {"coupon", [] { return UserApiConfigs::isCouponOpen(); }},
        {"billFlag", [] { return UserApiConfigs::isBillFlagOpen(); }},
        {"billTime", [] { return UserApiConfigs::isBillTimeOpen(); }},
        {"thousands", [] { return UserApiConfigs::isThousandsEnabled(); }},
        {"quickOpen", [] { return KV::getUserBool(QStringLiteral("isQuickOpen")); }},
    };
    for (const Case& c : local) {
        const QString name = QString::fromLatin1(c.row);
        // The starting value is read and not assumed, so the case holds whatever the default is:
        // the store must agree with the switch first, and both must show the opposite after one
        // tap.
        const bool before = switchOf(page, name)->value();
        EXPECT_EQ(c.stored(), before) << c.row;
        tap(page, name);
        EXPECT_EQ(switchOf(page, name)->value(), !before) << c.row;
        EXPECT_EQ(c.stored(), !before) << c.row;
    }
    // Five switches were flipped and one refresh is expected, so a row that begins to announce
    // itself, or one that announces twice, fails here.
    EXPECT_EQ(refreshUi, 1);

    // The weekly card: hidden, then shown again with type 1.
    const bool weekly = switchOf(page, QStringLiteral("weekly"))->value();
    tap(page, QStringLiteral("weekly"));
    EXPECT_EQ(switchOf(page, QStringLiteral("weekly"))->value(), !weekly);

    // Login-bound switches prompt and stay.
    for (const char* bound : {"billImage", "budgetEntry"}) {
        const QString name = QString::fromLatin1(bound);
        const bool before = switchOf(page, name)->value();
        // Cleared for each row so that the comparison below means exactly one prompt from this
        // tap, not the sum of both rows.
        toasts->clear();
        tap(page, name);
        EXPECT_EQ(toasts->texts(), QStringList{QStringLiteral("请先登录")}) << bound;
        EXPECT_EQ(switchOf(page, name)->value(), before) << bound;
    }
    EXPECT_FALSE(switchOf(page, QStringLiteral("budgetEntry"))->value()) << "the budget card reads off logged out";
    EXPECT_FALSE(switchOf(page, QStringLiteral("billImage"))->value()) << "pictures need an account: off logged out";

    // Money colours and theme change locally too.
    tap(page, QStringLiteral("moneyColor"));
    ASSERT_TRUE(clickDialogOption(QStringLiteral("绿色支出，红色收入")));
    // False stands for green spending and red income, the choice that goes to the server as
    // moneycolor 0 when logged in.
    EXPECT_FALSE(UserApiConfigs::getMoneyColorFlag());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("settingsMoneyColorValue"))->text(),
              QStringLiteral("绿色支出，红色收入"));
    tap(page, QStringLiteral("theme"));
    ASSERT_TRUE(clickDialogOption(QStringLiteral("深色")));
    EXPECT_TRUE(ThemeManager::instance().isDark());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("settingsThemeName"))->text(), QStringLiteral("深色"));

    EXPECT_TRUE(configRequests().empty()) << "nothing is sent while logged out";
    EventBus::eventBus().removeListener(QStringLiteral("bill.main_refresh_ui"), handler);
}

// Follows changes through to the server. The recorded requests are cleared between the parts, so
// each count belongs to the taps just before it.
TEST_F(SettingsPageTest, LoggedInMirrorsSwitchesAndMoneyColours) {
    login();
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    for (const char* shown : {"multiCurrency", "baseCurrency", "asset", "baoxiao", "clearBook", "categories",
                              "expandSub"})
        EXPECT_NE(row(page, QString::fromLatin1(shown)), nullptr) << shown;

    // The coupon switch has to be on at this point, since the request checked below carries the 0
    // of switching it off.
    ASSERT_TRUE(switchOf(page, QStringLiteral("coupon"))->value()) << "registered before the cut-off";
    // A flip of the switch itself runs the same toggle as the row.
    QTest::mouseClick(switchOf(page, QStringLiteral("coupon")), Qt::LeftButton);
    auto sent = configRequests(1);
    // Exactly one request shows that a click on the switch is not also taken as a tap on the row
    // under it. Two toggles would put the value back and send twice.
    ASSERT_EQ(sent.size(), 1u);
    // The v field is compact JSON text with just the changed key and the value as 0 or 1. The
    // comparison is by text, so a space, a second key or true and false instead of numbers would
    // fail it.
    EXPECT_EQ(sent[0].field(QStringLiteral("v")), QStringLiteral(R"({"couponon":0})"));
    EXPECT_EQ(sent[0].field(QStringLiteral("uid")), QStringLiteral("A"));
    EXPECT_FALSE(switchOf(page, QStringLiteral("coupon"))->value());

    std::vector<bool> colourEvents;
    // Adds one entry for each event, so the vector records both how often a change was announced
    // and with which value.
    auto onColour = EventBus::makeHandler([&colourEvents](const EventPayload& p) {
        colourEvents.push_back(payloadAs<bool>(p).value_or(false));
    });
    EventBus::eventBus().addListener(QStringLiteral("money_color_switch"), onColour);
    // The coupon request is still recorded. Without this the check for no requests after choosing
    // red again would find it.
    server->clearRequests();
    // Red while red: nothing at all.
    tap(page, QStringLiteral("moneyColor"));
    EXPECT_EQ(dialogOptions(), (QStringList{QStringLiteral("红色支出，绿色收入"), QStringLiteral("绿色支出，红色收入")}));
    ASSERT_TRUE(clickDialogOption(QStringLiteral("红色支出，绿色收入")));
    EXPECT_TRUE(configRequests().empty());
    EXPECT_TRUE(colourEvents.empty());
    // Green, then green again: both stored, announced and sent.
    for (int i = 0; i < 2; ++i) {
        // The first pass goes from red to green and the second picks green while it is green.
        // Unlike red on red above, the second is not skipped, which gives two events and two
        // requests.
        tap(page, QStringLiteral("moneyColor"));
        ASSERT_TRUE(clickDialogOption(QStringLiteral("绿色支出，红色收入")));
    }
    sent = configRequests(2);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& r : sent) EXPECT_EQ(r.field(QStringLiteral("v")), QStringLiteral(R"({"moneycolor":0})"));
    EXPECT_EQ(colourEvents, (std::vector<bool>{false, false}));
    EventBus::eventBus().removeListener(QStringLiteral("money_color_switch"), onColour);

    // The thousands switch: stored, announced, sent.
    server->clearRequests();
    tap(page, QStringLiteral("thousands"));
    sent = configRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    // The 1 in the request means the switch stood at off before the tap, which is what an account
    // without a stored value starts with here.
    EXPECT_EQ(sent[0].field(QStringLiteral("v")), QStringLiteral(R"({"thousands":1})"));
    EXPECT_TRUE(UserApiConfigs::isThousandsEnabled());

    // Theme: a choice is stored, following the system removes the key.
    tap(page, QStringLiteral("theme"));
    ASSERT_TRUE(clickDialogOption(QStringLiteral("浅色")));
    EXPECT_EQ(KV::getSysString(QStringLiteral("theme_id")), QStringLiteral("white"));
    tap(page, QStringLiteral("theme"));
    ASSERT_TRUE(clickDialogOption(QStringLiteral("跟随系统")));
    // An optional without a value means that the key is gone, which is different from an empty
    // text stored under it. The row then has to show the name for following the system.
    EXPECT_FALSE(KV::getSysString(QStringLiteral("theme_id")).has_value());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("settingsThemeName"))->text(), QStringLiteral("跟随系统"));
}

TEST_F(SettingsPageTest, MultiCurrencyTurnsTheCurrencyRowAndEveryWatcherAtOnce) {
    login();
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    // Another screen (the asset list) watching the same holder.
    auto watcher = settings_page::multiCurrencyProvider(QStringLiteral("A")).watch();
    // The watcher comes from the provider for user A, the id login() signs in with, so it shares
    // its value with the page. The counter tells one notification from several for a single tap.
    int redraws = 0;
    auto listener = ChangeNotifier::makeListener([&redraws] { ++redraws; });
    watcher->addListener(listener);

    // Checked before the tap so that the missing base-currency row further down is known to come
    // from the switch and not from a page that lacked it from the start.
    ASSERT_NE(page->findChild<BaseCurrencyWidget*>(), nullptr);
    tap(page, QStringLiteral("multiCurrency"));
    EXPECT_TRUE(watcher->value());
    EXPECT_EQ(redraws, 1);
    EXPECT_TRUE(UserApiConfigs::isMultiCurrencyOpen());
    (void)waitUntil([&] { return row(page, QStringLiteral("currencyManage")) != nullptr; });
    // The two rows stand in for each other: baseCurrency while multi-currency is off,
    // currencyManage while it is on. The wait above is for the new row, because the list may be
    // rebuilt after the tap has returned.
    EXPECT_EQ(row(page, QStringLiteral("baseCurrency")), nullptr);
    ASSERT_NE(row(page, QStringLiteral("currencyManage")), nullptr);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("settingsBaseSign"))->text(), QStringLiteral("¥"));
    auto sent = configRequests(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field(QStringLiteral("v")), QStringLiteral(R"({"mcurrency":1})"));

    // The rows open the real screens.
    tap(page, QStringLiteral("currencyManage"));
    EXPECT_NE(pageOf<CurrencyManagePage>(), nullptr);
    // The next tap goes to this same page object, so each detour ends by going back until it is on
    // top again.
    popTo(page);
    tap(page, QStringLiteral("categories"));
    auto* categories = pageOf<CategoryManagePage>();
    ASSERT_NE(categories, nullptr);
    // Book 5 is the one login() switched to, so the row passes on the current book.
    EXPECT_EQ(categories->book().bookId, 5);
    popTo(page);
    tap(page, QStringLiteral("export"));
    EXPECT_NE(pageOf<ExportPage>(), nullptr);
    popTo(page);
    tap(page, QStringLiteral("clearBook"));
    EXPECT_NE(pageOf<ClearBookPage>(), nullptr);
    popTo(page);
    tap(page, QStringLiteral("import"));
    auto* import = pageOf<ImportPage>();
    ASSERT_NE(import, nullptr);
    EXPECT_EQ(import->findChild<QLabel*>(QStringLiteral("appBarTitle"))->text(), QStringLiteral("账单导入"));
    // The listener writes to the local redraw counter, so it is removed before the counter goes
    // out of scope.
    watcher->removeListener(listener);
}

// Switches flipped while the disk is full: the screen says once that they
// were not saved and goes on showing what the store holds, which stays in
// force and reaches the disk as soon as it takes a write, so the next start
// has them.
TEST_F(SettingsPageTest, SwitchesTheDiskRefusedAreSaidNotSavedAndWrittenOnceThereIsRoom) {
    const QString notSaved = QStringLiteral("设置保存失败，请确认磁盘空间充足，有空间后会自动保存");
    login();
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(switchOf(page, QStringLiteral("baoxiao"))->value());
    const bool couponBefore = switchOf(page, QStringLiteral("coupon"))->value();
    const QString baoxiaoKey = QStringLiteral("A_confu_baoxiaoon");
    // Writes what login and opening the page left waiting while there is still room. The failure
    // below then belongs to the two taps and to nothing earlier.
    ASSERT_TRUE(KV::flush());
    {
        // The disk counts as full for the folder of the settings file as long as this object
        // lives. The closing brace of the block is the moment there is room again.
        FullDisk full(QFileInfo(settingsPath()).absolutePath());
        tap(page, QStringLiteral("baoxiao"));
        tap(page, QStringLiteral("coupon"));
        ASSERT_TRUE(waitUntil([&] { return !toasts->texts().isEmpty(); }));
        // A short look for a second word about the same write.
        pumpEvents(2 * JsonFilePreferencesStore::kWriteDelayMs);
        // Two switches were refused but one message is expected. The wait before it lasts twice
        // the store's own write delay, so that a repeated attempt has time to run and would show
        // up as a second toast.
        EXPECT_EQ(toasts->texts(), QStringList{notSaved});
        EXPECT_TRUE(switchOf(page, QStringLiteral("baoxiao"))->value());
        EXPECT_EQ(switchOf(page, QStringLiteral("coupon"))->value(), !couponBefore);
        // The getters already give the new values although the file lacks them: a refused write
        // does not take the user's choice back.
        EXPECT_TRUE(UserApiConfigs::isBaoXiaoOpen());
        EXPECT_EQ(UserApiConfigs::isCouponOpen(), !couponBefore);
        // Json() is null, which storedValue() gives for a missing key, so this says that the
        // change has not reached the file.
        EXPECT_EQ(storedValue(baoxiaoKey), Json()) << "the full disk took a write";
    }
    // Room again: the next write carries them, and the screen says nothing.
    toasts->clear();
    // This tap is about another switch. The write it causes has to bring the refused values along,
    // which is why the wait below looks for the baoxiao key and not for the one just changed.
    tap(page, QStringLiteral("billFlag"));
    // The switch is stored as the number 1. A JSON true does not compare equal to it, so a change
    // of the stored type makes this wait run out.
    ASSERT_TRUE(waitUntil([&] { return storedValue(baoxiaoKey) == Json(1); }));
    pumpEvents(2 * JsonFilePreferencesStore::kWriteDelayMs);
    EXPECT_TRUE(toasts->texts().isEmpty()) << toasts->texts().join(QStringLiteral("|")).toStdString();
    // Acts out a restart: the screen goes first, then the settings are opened again from the file,
    // then UserApiConfigs drops what it keeps in memory. Without the last step the getters could
    // answer from the old values.
    window.reset();
    reopenSettings();
    UserApiConfigs::resetForTests();
    EXPECT_TRUE(UserApiConfigs::isBaoXiaoOpen());
    EXPECT_EQ(UserApiConfigs::isCouponOpen(), !couponBefore);
}

// The words promise the switch is saved once there is room: with room again
// and nothing else tapped, the settings file holds it (a program killed then
// starts with it), and the screen says nothing more.
TEST_F(SettingsPageTest, ASwitchTheDiskRefusedIsWrittenOnItsOwnOnceThereIsRoom) {
    const QString notSaved = QStringLiteral("设置保存失败，请确认磁盘空间充足，有空间后会自动保存");
    const QString baoxiaoKey = QStringLiteral("A_confu_baoxiaoon");
    login();
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(switchOf(page, QStringLiteral("baoxiao"))->value());
    // As in the test before, earlier writes are finished first, so the one toast below can come
    // from this tap alone.
    ASSERT_TRUE(KV::flush());
    {
        FullDisk full(QFileInfo(settingsPath()).absolutePath());
        tap(page, QStringLiteral("baoxiao"));
        ASSERT_TRUE(waitUntil([&] { return !toasts->texts().isEmpty(); }));
        EXPECT_EQ(toasts->texts(), QStringList{notSaved});
        EXPECT_EQ(storedValue(baoxiaoKey), Json());
    }
    // Nothing has been tapped since the block ended, so the value can reach the file only if the
    // store tries again by itself.
    ASSERT_TRUE(waitUntil([&] { return storedValue(baoxiaoKey) == Json(1); }))
        << "the switch waits for another write";
    EXPECT_TRUE(switchOf(page, QStringLiteral("baoxiao"))->value());
    // The toasts were not cleared, so the list still holds the first message. An equal list means
    // that neither a second failure nor a word of success was added.
    EXPECT_EQ(toasts->texts(), QStringList{notSaved});
}

TEST_F(SettingsPageTest, LoggedOutImportAndExportAskForALogin) {
    SettingsPage* page = openSettings();
    tap(page, QStringLiteral("import"));
    tap(page, QStringLiteral("export"));
    EXPECT_EQ(toasts->texts(), (QStringList{QStringLiteral("未登录用户因为无法区分数据来源，所以暂不支持导入"),
                                            QStringLiteral("未登录用户没有数据来源，所以无法导出")}));
    // Both taps were answered with a message alone: no page was put on top of the settings.
    EXPECT_EQ(currentPage(), page);
}

TEST_F(SettingsPageTest, FourQuickTitleTapsOpenTheOperationLog) {
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    auto* bar = page->findChild<VLAppBar*>(QStringLiteral("settingsAppBar"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->clickable(), nullptr);
    // Moves the clock first and clicks after, so the page sees the tap at the new time. The gaps
    // are exact and the test does not have to wait for them.
    auto tapTitle = [&](qint64 afterMs) {
        clock->advance(afterMs);
        QTest::mouseClick(bar->clickable(), Qt::LeftButton);
    };
    // A gap of 1,001 ms starts the count again.
    tapTitle(0);
    tapTitle(900);
    tapTitle(900);
    // What has to reach three is the number of gaps of at most 1,000 ms in a row. The gaps of 900
    // and 900 make two, and 1,001 puts the count back to 0.
    tapTitle(1001);
    EXPECT_EQ(currentPage(), page);
    tapTitle(1000);
    tapTitle(1000);
    EXPECT_EQ(currentPage(), page);
    // The three gaps of 1,000 count 1, 2 and 3, so the log opens on this tap and not on the one
    // before. This also fixes the limit: 1,000 still counts while 1,001 does not.
    tapTitle(1000);
    EXPECT_NE(pageOf<UserLogPage>(), nullptr);
    popTo(page);
    // The count is back at 0 but the time is kept: a quick tap counts 1.
    tapTitle(500);
    tapTitle(500);
    tapTitle(500);
    // Three taps are enough this time, since the first of them comes 500 ms after the tap that
    // opened the log and its gap already counts.
    EXPECT_NE(pageOf<UserLogPage>(), nullptr);
}

TEST_F(SettingsPageTest, OperationLogListsTheUsersEntriesAndCopiesOnTap) {
    // The expected time text depends on the zone: 1700000000 seconds is 22:13:20 UTC on 14
    // November 2023, which is 06:13:20 on the 15th in Shanghai.
    ScopedTimeZone zone("Asia/Shanghai");
    login();
    UserLog mine;
    mine.logid = 1;
    mine.userid = QStringLiteral("A");
    // The time is in milliseconds. The 999 at the end shows that the list cuts to whole seconds,
    // as rounding would give 06:13:21.
    mine.time = 1700000000999;
    mine.message = QStringLiteral("ASSET-DIFF 现金\n100.00 -> 80.00");
    // A copy that differs in id, user and message but has the same time, so the user id is what
    // keeps it out of the list.
    UserLog other = mine;
    other.logid = 2;
    other.userid = QStringLiteral("B");
    other.message = QStringLiteral("CLEAR-BOOK other");
    ASSERT_TRUE(UserLogDao().insert(mine));
    ASSERT_TRUE(UserLogDao().insert(other));

    gotoPage(window->home(), new UserLogPage());
    auto* page = qobject_cast<UserLogPage*>(currentPage());
    ASSERT_NE(page, nullptr);
    (void)waitUntil([page] { return page->state() != UserLogPage::State::Loading; });
    ASSERT_EQ(page->state(), UserLogPage::State::Loaded);
    KitListView* list = page->listView();
    ASSERT_EQ(list->model()->rowCount(), 1) << "another user's entries stay hidden";
    const QModelIndex first = list->model()->index(0, 0);
    EXPECT_EQ(first.data(UserLogListModel::TimeTextRole).toString(), QStringLiteral("2023-11-15 06:13:20"));

    // An item view takes its mouse events on the viewport, and visualRect() is in viewport
    // coordinates, so both belong together here.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(first).center());
    (void)waitUntil([&] { return !toasts->texts().isEmpty(); });
    EXPECT_EQ(QApplication::clipboard()->text(), mine.message) << "copied whole, line break included";
    EXPECT_EQ(toasts->texts(), QStringList{QStringLiteral("已复制")});
}

TEST_F(SettingsPageTest, LabsRoutesAndRegion) {
    FakeServer second;
    second.replyJson(kUpdateConfig, Json{{"ec", 200}});
    // Route 1 is the fixture's own server and route 2 the one added here. HostConfig is reset and
    // the client dropped afterwards, so that both start afresh with the pair in place.
    HostConfig::setFixedHostsForTests(std::make_pair(server->baseUrl(), second.baseUrl()));
    HostConfig::resetForTests();
    AbsRequest::dropCachedClient();
    // SetUp pointed the configured host at the fixture's server. With this key removed the host
    // comes from the fixed pair, and the screen reads route 1.
    KV::removeSys(QStringLiteral("record_api_host"));

    SettingsPage* settings = openSettings();
    tap(settings, QStringLiteral("labs"));
    auto* labs = qobject_cast<LabsPage*>(currentPage());
    ASSERT_NE(labs, nullptr);
    // The configured host is route 1: no default route is offered.
    EXPECT_EQ(labs->findChild<QLabel*>(QStringLiteral("labsRouteValue"))->text(), QStringLiteral("线路 1"));
    QTest::mouseClick(labs->findChild<QWidget*>(QStringLiteral("labsRouteRow")), Qt::LeftButton);
    EXPECT_EQ(dialogOptions(), (QStringList{QStringLiteral("线路 1"), QStringLiteral("线路 2")}));
    ASSERT_TRUE(clickDialogOption(QStringLiteral("线路 2")));
    EXPECT_EQ(KV::getSysString(QStringLiteral("backup_api_host")), second.baseUrl());
    EXPECT_EQ(labs->findChild<QLabel*>(QStringLiteral("labsRouteValue"))->text(), QStringLiteral("线路 2"));
    EXPECT_TRUE(toasts->texts().contains(QStringLiteral("网络切换完成")));

    login();
    // Calls the API directly instead of through a switch, which shows that the new route holds for
    // requests in general and without a restart.
    const auto result = runTask(UserAPI().updateConfig(QStringLiteral("A"), Json{{"couponon", 1}}));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(second.requestsTo(kUpdateConfig).size(), 1u) << "the next request goes to route 2";
    // The old server must have received nothing, so the request was moved to route 2 and not sent
    // to both.
    EXPECT_TRUE(server->requestsTo(kUpdateConfig).empty());

    // Region: overseas stores the mark, mainland removes it.
    QTest::mouseClick(labs->findChild<QWidget*>(QStringLiteral("labsLocationRow")), Qt::LeftButton);
    ASSERT_TRUE(clickDialogOption(QStringLiteral("海外地区")));
    EXPECT_EQ(KV::getSysString(QStringLiteral("client_location_mark")), QStringLiteral("xp"));
    EXPECT_EQ(labs->findChild<QLabel*>(QStringLiteral("labsLocationValue"))->text(), QStringLiteral("海外地区"));
    QTest::mouseClick(labs->findChild<QWidget*>(QStringLiteral("labsLocationRow")), Qt::LeftButton);
    ASSERT_TRUE(clickDialogOption(QStringLiteral("中国大陆")));
    EXPECT_FALSE(KV::getSysString(QStringLiteral("client_location_mark")).has_value());
}

TEST_F(SettingsPageTest, LabsOffersTheDefaultRouteOnlyForAnotherConfiguredHost) {
    // The configured host is the fake server, neither fixed host.
    gotoPage(window->home(), new LabsPage());
    auto* labs = qobject_cast<LabsPage*>(currentPage());
    EXPECT_EQ(labs->findChild<QLabel*>(QStringLiteral("labsRouteValue"))->text(), QString());
    QTest::mouseClick(labs->findChild<QWidget*>(QStringLiteral("labsRouteRow")), Qt::LeftButton);
    EXPECT_EQ(dialogOptions(), (QStringList{QStringLiteral("线路 1"), QStringLiteral("线路 2"), QStringLiteral("默认")}));
    ASSERT_TRUE(clickDialogOption(QStringLiteral("默认")));
    EXPECT_EQ(KV::getSysString(QStringLiteral("backup_api_host")), QString());
    // Choosing the default leads back to the configured host, which here is the fixture's server
    // and not one of the two routes.
    EXPECT_EQ(HostConfig::getAPIHost(), server->baseUrl());
}

TEST_F(SettingsPageTest, OtherPlatformsListsTheLinuxRowsAndOpensLinks) {
    SettingsPage* settings = openSettings();
    auto* card = settings->findChild<CrossPlatformWidget*>();
    ASSERT_NE(card, nullptr);
    QTest::mouseClick(card, Qt::LeftButton);
    auto* page = pageOf<CrossPlatformPage>();
    ASSERT_NE(page, nullptr);
    // Logged out on Linux the rows are numbered 0 to 6. The check on number 7 below makes this an
    // exact count, and the login-devices row is missing because it needs an account.
    for (int i = 0; i < 7; ++i)
        EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("crossPlatformItem.%1").arg(i)), nullptr) << i;
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("crossPlatformItem.7")), nullptr) << "no more-platforms row";
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("crossPlatformLoginDevices")), nullptr);

    // A hint link is a three-second toast; an address opens in the browser.
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("crossPlatformItem.3")), Qt::LeftButton);
    ASSERT_EQ(toasts->toasts().size(), 1u);
    EXPECT_TRUE(toasts->toasts()[0].text.startsWith(QStringLiteral("请直接在 Android 手机的应用市场搜索 ")));
    EXPECT_EQ(toasts->toasts()[0].durationMs, 3000);
    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("crossPlatformItem.2")), Qt::LeftButton);
    // The launcher of the test base records addresses instead of opening a browser. One entry
    // after two clicks shows that the hint row before did not launch anything.
    ASSERT_EQ(urlLauncher->launched.size(), 1u);
    EXPECT_TRUE(urlLauncher->launched[0].path().endsWith(QStringLiteral("/change-log/change_log_pc.html")));
    EXPECT_TRUE(urlLauncher->launched[0].hasQuery()) << "client parameters appended";

    // Apple platforms list iPhone, Mac and more; the rest take no space.
    const auto apple = CrossPlatformPage::getPlatforms(AppPlatform::MacOS);
    QStringList visible;
    // The platform is passed in, so the list for a Mac can be checked on any system. Entries that
    // do not apply stay in the list marked as not visible, so they are filtered out before
    // comparing.
    for (const auto& item : apple)
        if (item.visible) visible << item.icon;
    EXPECT_EQ(visible, (QStringList{"logindevice_apple.svg", "logindevice_mac2.svg", "logindevice_more.svg"}));
}

TEST_F(SettingsPageTest, RatingRowNeedsAPhoneAndThreeDaysSinceRegistration) {
    EXPECT_FALSE(appstore_helper::showAppStoreScore(AppPlatform::IOS)) << "logged out";
    const qint64 now = Clock::nowSec();
    // 259200 seconds is 3 times 86400, exactly three days. That is not enough yet, while one
    // second more is. The check can be this fine because the fake clock does not move between the
    // calls.
    signIn(now - 259200);
    EXPECT_FALSE(appstore_helper::showAppStoreScore(AppPlatform::IOS));
    // The first user is dropped before signing in again, so the second check works with the new
    // registration time.
    AccountManager::resetForTests();
    signIn(now - 259201);
    EXPECT_TRUE(appstore_helper::showAppStoreScore(AppPlatform::IOS));
    // The same account that passed on iOS is refused here, so the platform alone makes the
    // difference.
    EXPECT_FALSE(appstore_helper::showAppStoreScore(AppPlatform::Linux));
    // Logged in: the login-devices row leads to its screen.
    gotoPage(window->home(), new CrossPlatformPage());
    QWidget* devices = currentPage()->findChild<QWidget*>(QStringLiteral("crossPlatformLoginDevices"));
    ASSERT_NE(devices, nullptr);
    QTest::mouseClick(devices, Qt::LeftButton);
    EXPECT_NE(pageOf<LoginRecordManagePage>(), nullptr);
}

TEST_F(SettingsPageTest, WidgetGuidePagesAndCloseButton) {
    EXPECT_FALSE(home_widgets::isSupported(AppPlatform::Linux));
    gotoPage(window->home(), new WidgetSettingPage());
    auto* page = qobject_cast<WidgetSettingPage*>(currentPage());
    ASSERT_NE(page, nullptr);
    auto* preview = page->findChild<WidgetSettingSubPagePreview*>();
    auto* name = page->findChild<QLabel*>(QStringLiteral("widgetPreviewName"));
    EXPECT_EQ(name->text(), QStringLiteral("每日柱状图"));
    // Swiping left three times reaches the fourth kind.
    for (int i = 0; i < 3; ++i) {
        // A swipe is a press and a release 100 pixels further left, with no move between them.
        // Three of them take the index from 0 to 3.
        QTest::mousePress(preview, Qt::LeftButton, {}, QPoint(300, 200));
        QTest::mouseRelease(preview, Qt::LeftButton, {}, QPoint(200, 200));
    }
    EXPECT_EQ(preview->currentIndex(), 3);
    EXPECT_EQ(name->text(), QStringLiteral("今日收支"));
    // The list and the preview use the same index, so entry 3 is the picture that belongs to the
    // name just checked.
    EXPECT_EQ(home_widgets::widgets().at(3).lightPicture, QStringLiteral("/vl_widget_05.png"));
    // The ratio is computed from a size passed in, so wide, narrow and middle windows can be
    // checked without resizing the real one.
    EXPECT_DOUBLE_EQ(WidgetSettingSubPagePreview::boxRatio(QSize(1200, 700)), 2.4);
    EXPECT_DOUBLE_EQ(WidgetSettingSubPagePreview::boxRatio(QSize(375, 700)), 1.2);
    EXPECT_DOUBLE_EQ(WidgetSettingSubPagePreview::boxRatio(QSize(450, 800)), 1.0);

    QTest::mouseClick(page->findChild<QWidget*>(QStringLiteral("widgetPreviewAdd")), Qt::LeftButton);
    EXPECT_EQ(page->currentPage(), 1);
    auto* close = page->findChild<QAbstractButton*>(QStringLiteral("widgetSettingClose"));
    QTest::mouseClick(close, Qt::LeftButton);
    // The same button does two things: on page 1 it goes back to page 0, and on page 0 it leaves
    // the screen. The check on the top page below shows that the first click stayed inside the
    // guide.
    EXPECT_EQ(page->currentPage(), 0) << "the guide returns to the preview first";
    EXPECT_EQ(currentPage(), page);
    QTest::mouseClick(close, Qt::LeftButton);
    // Compares addresses and does not look into the page, so it holds even if the page has been
    // deleted by then.
    EXPECT_TRUE(waitUntil([&] { return currentPage() != page; }));
}

TEST_F(SettingsPageTest, IconsTakeTheAccessibleVariantWhereOneExists) {
    // Of the three cases here, only the one with both flags set gets the file ending in _acc.
    // Either flag alone leaves the plain icon, so an icon without such a variant still has a path.
    EXPECT_EQ(SettingsItemIcons::path(QStringLiteral("setting_theme"), true, true),
              QStringLiteral(":/settings/assets/settings/setting_theme_acc.svg"));
    EXPECT_EQ(SettingsItemIcons::path(QStringLiteral("setting_billflag"), false, true),
              QStringLiteral(":/settings/assets/settings/setting_billflag.svg"));
    EXPECT_EQ(SettingsItemIcons::path(QStringLiteral("setting_theme"), true, false),
              QStringLiteral(":/settings/assets/settings/setting_theme.svg"));
    // Paths that begin with :/ are Qt resources, so this proves that the pictures are built into
    // the program and not just that the names are put together correctly.
    for (const char* name : {"setting_theme", "setting_billflag", "setting_labs"})
        EXPECT_TRUE(QFile::exists(SettingsItemIcons::path(QString::fromLatin1(name), false, false))) << name;
    SettingsPage* page = openSettings();
    auto* icon = page->findChild<SettingsItemIcons*>(QStringLiteral("settingsIcon.setting_theme"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->height(), 32) << "desktop icons";
}

TEST_F(SettingsPageTest, DeviceLineCopiesTheDeviceText) {
    SettingsPage* page = openSettings();
    auto* line = page->findChild<QWidget*>(QStringLiteral("settingsDeviceLine"));
    ASSERT_NE(line, nullptr);
    // Scrolls the line into the visible part and lets the layout settle before its text is read
    // and it is clicked.
    page->findChild<QScrollArea*>(QStringLiteral("settingsScroll"))->ensureWidgetVisible(line);
    EXPECT_TRUE(waitForLayout());
    // The line speaks the user's words; the raw text is only copied.
    auto* text = line->findChild<QLabel*>(QStringLiteral("settingsDeviceText"));
    ASSERT_NE(text, nullptr);
    // The expected start comes from the translations and is not written out, so the check follows
    // the language the test runs in.
    EXPECT_TRUE(text->text().startsWith(S::of().settings_screen_resolution() + QLatin1Char(' '))) << text->text().toStdString();
    EXPECT_FALSE(text->text().contains(QStringLiteral("logic="))) << text->text().toStdString();
    QTest::mouseClick(line, Qt::LeftButton);
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("logic=")));
    EXPECT_EQ(toasts->texts(), QStringList{QStringLiteral("分辨率信息已复制")});
}

// Every row icon is a drawn pictogram: a valid 32x32 picture that paints
// its tile and a white sign on it, with no text (a letter drawn from a font
// reads differently on every desktop and says nothing about the row).
TEST_F(SettingsPageTest, RowIconsAreDrawnPictograms) {
    const QDir folder(QStringLiteral(":/settings/assets/settings"));
    const QStringList files = folder.entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name);
    // With an empty folder the loop over the files would pass without checking anything. The same
    // goes for the icons found on the page.
    ASSERT_FALSE(files.isEmpty());

    // Every icon the page shows comes from this folder.
    login();
    SettingsPage* page = openSettings();
    ASSERT_NE(page, nullptr);
    const auto shown = page->findChildren<SettingsItemIcons*>();
    ASSERT_FALSE(shown.isEmpty());
    for (SettingsItemIcons* icon : shown)
        EXPECT_TRUE(files.contains(QFileInfo(icon->address()).fileName())) << icon->address().toStdString();

    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        QFile in(folder.filePath(file));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray svg = in.readAll();

        // The renderer would draw text without complaint, so the elements are looked for in the
        // XML itself. name() leaves out a namespace prefix, which means svg:text is found as well.
        QXmlStreamReader xml(svg);
        QStringList textElements;
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement &&
                (xml.name() == u"text" || xml.name() == u"tspan" || xml.name() == u"font"))
                textElements << xml.name().toString();
        }
        // The loop also ends at the first syntax error, because atEnd() is then true. Without this
        // check a file broken near the top could pass as one without text.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        EXPECT_TRUE(textElements.isEmpty()) << textElements.join(u',').toStdString();

        QSvgRenderer renderer(svg);
        ASSERT_TRUE(renderer.isValid());
        // The default size comes from the width and height of the file and the view box from its
        // coordinates. With both at 32 by 32 one drawing unit is one pixel, which the counts below
        // build on.
        EXPECT_EQ(renderer.defaultSize(), QSize(32, 32));
        EXPECT_EQ(renderer.viewBoxF(), QRectF(0, 0, 32, 32));

        QImage picture(32, 32, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels. It has to be cleared to transparent first, or
        // leftover memory would be counted as paint.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        renderer.render(&painter);
        // Painting is ended before the pixels are read, so that the picture is complete and no
        // longer in use by the painter.
        painter.end();
        int painted = 0;
        int white = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb px = picture.pixel(x, y);
                // Counts a pixel as painted at any opacity, soft edges included, but as white only
                // when it is fully opaque and each colour is at least 235. Blended edge pixels
                // therefore don't add to the sign.
                if (qAlpha(px) > 0) ++painted;
                if (qAlpha(px) == 255 && qRed(px) >= 235 && qGreen(px) >= 235 && qBlue(px) >= 235) ++white;
            }
        }
        // The picture has 1,024 pixels, so at least 513 must be painted.
        EXPECT_GT(painted, 32 * 32 / 2) << "the tile";
        EXPECT_GE(white, 40) << "the sign on the tile";
    }
}

// Pictures for a look by eye: the shots folder "settings".
TEST_F(SettingsPageTest, Screenshots) {
    const std::vector<QSize> sizes{{1200, 700}, {800, 900}, {450, 800}};
    for (bool loggedIn : {false, true}) {
        // The login lasts for the rest of the test, so the logged-out pictures have to come first.
        // The log entries further down also rely on user A being signed in.
        if (loggedIn) login();
        for (const char* look : {"white", "dblack"}) {
            ThemeManager::instance().choose(QString::fromLatin1(look));
            for (const QSize& size : sizes) {
                window->resize(size);
                // A new page is opened for each size and popped at the end of the pass, so the
                // pages don't pile up. Two login states, two looks and three sizes make 12 passes.
                SettingsPage* page = openSettings();
                ASSERT_NE(page, nullptr);
                const QImage shot = screen_check::shot(window->window());
                // The names are filled in by position, for example settings_out_white_1200x700, so
                // no pass overwrites the picture of another.
                screen_check::keep(shot, QStringLiteral("settings"),
                                   QStringLiteral("settings_%1_%2_%3x%4")
                                       .arg(loggedIn ? "in" : "out", look)
                                       .arg(size.width())
                                       .arg(size.height()));
                // The whole list, rows below the fold included (every row icon at its shown size).
                if (auto* list = page->findChild<QWidget*>(QStringLiteral("settingsList")))
                    screen_check::keep(screen_check::shot(list), QStringLiteral("settings"),
                                       QStringLiteral("settings_list_%1_%2_%3x%4")
                                           .arg(loggedIn ? "in" : "out", look)
                                           .arg(size.width())
                                           .arg(size.height()));
                // This part can fail without anyone looking at a picture: the page must have no
                // text with low contrast in either look. The second call is made only on a
                // failure, to name the texts.
                EXPECT_TRUE(screen_check::lowContrastTexts(page, screen_check::shot(page)).isEmpty())
                    << screen_check::lowContrastTexts(page, screen_check::shot(page)).join(", ").toStdString();
                window->navigator()->pop();
            }
        }
    }
    for (int i = 0; i < 3; ++i) {
        UserLog log;
        log.logid = 10 + i;
        log.userid = QStringLiteral("A");
        // The entries are one minute apart, so the log picture shows three different times.
        log.time = 1700000000999 + i * 60000;
        log.message = QStringLiteral("ASSET-DIFF 招商银行 %1\n1,200.00 -> 980.50").arg(i);
        ASSERT_TRUE(UserLogDao().insert(log));
    }
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        // Holds functions and not pages, because a page is gone once it is popped and each size
        // needs a new one. Four screens, two looks and three sizes give 24 pictures.
        const std::vector<std::pair<QString, std::function<BasePage*()>>> others{
            {"labs", [] { return new LabsPage(); }},
            {"platforms", [] { return new CrossPlatformPage(); }},
            {"widgets", [] { return new WidgetSettingPage(); }},
            {"log", [] { return new UserLogPage(); }},
        };
        for (const QSize& size : sizes) {
            window->resize(size);
            for (const auto& [name, make] : others) {
                gotoPage(window->home(), make());
                EXPECT_TRUE(waitForLayout());
                screen_check::keep(screen_check::shot(window->window()), QStringLiteral("settings"),
                                   QStringLiteral("%1_%2_%3x%4").arg(name, look).arg(size.width()).arg(size.height()));
                window->navigator()->pop();
            }
        }
    }
}

}  // namespace
