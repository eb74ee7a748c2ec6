/*
 * Covers how web links leave or stay in the application and what the feedback page sends along. On
 * the desktop a link goes to the recorded launcher with client parameters added, while a page
 * opened inside the application shows a "not supported" text and can still be closed. The static
 * helpers take the platform as an argument, so mobile rules are tested here without a mobile
 * system. Login state is shared by the process and changes the feedback parameters, so it is reset
 * around each test.
 */
#include "account/AccountManager.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/webview/WebPages.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

namespace {

// Accounts are cleared before init() so that each test starts logged out, and cleared again before
// the base tear-down so that the login of the feedback test does not outlive it.
class WebPagesTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
    }
    void TearDown() override {
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
};

TEST_F(WebPagesTest, OpenWebPageOnLinuxGoesToTheBrowserWithTheClientParameters) {
    ToastRecorder toasts;
    KitWindow w(QSize(1000, 700));
    // Without an address there is nothing to open: the user gets one toast and the launcher stays
    // unused.
    openWebPage(w.home(), std::nullopt, std::nullopt);
    EXPECT_EQ(toasts.texts().size(), 1);
    EXPECT_TRUE(urlLauncher->launched.empty());

    openWebPage(w.home(), QStringLiteral("帮助"), QStringLiteral("https://docs.example.com/help.html"));
    ASSERT_EQ(urlLauncher->launched.size(), 1u);
    const QUrl opened = urlLauncher->launched[0];
    EXPECT_EQ(opened.host(), QStringLiteral("docs.example.com"));
    // The parameter is added to the query, so the host and the rest of the address still lead to
    // the requested page.
    EXPECT_EQ(QUrlQuery(opened).queryItemValue(QStringLiteral("vlclient")), QStringLiteral("velmora"));
    EXPECT_EQ(w.navigator()->depth(), 1);  // no in-app page on a desktop
}

TEST_F(WebPagesTest, InAppPageShowsNotSupportedAndItsControlsClose) {
    KitWindow w(QSize(1000, 700));
    auto* page = new WebViewPage(webHomeUrl(), QStringLiteral("帮助"), QStringLiteral("https://docs.example.com/a"));
    gotoPage(w.home(), page);
    // Navigation does not have to be finished when gotoPage returns, so the test waits until the
    // page is current before it looks for its controls.
    ASSERT_TRUE(waitUntil([&] { return w.navigator()->currentPage() == page; }));
    auto* notSupported = page->findChild<QLabel*>(QStringLiteral("webNotSupported"));
    auto* title = page->findChild<QLabel*>(QStringLiteral("pageTitle"));
    ASSERT_NE(notSupported, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(notSupported->text(), QStringLiteral("暂未支持"));
    EXPECT_EQ(title->text(), QStringLiteral("帮助"));
    // The address had no query of its own, so the added parameters start with a question mark
    // right after the path.
    EXPECT_TRUE(page->loadUrl().startsWith(QStringLiteral("https://docs.example.com/a?")));
    EXPECT_TRUE(page->loadUrl().contains(QStringLiteral("vlclient=velmora")));
    auto* back = page->findChild<QPushButton*>(QStringLiteral("webBack"));
    ASSERT_NE(back, nullptr);
    QTest::mouseClick(back, Qt::LeftButton);
    // The home page counts as depth 1, so this value means that the opened page is gone and the
    // home is still there.
    EXPECT_TRUE(waitUntil([&] { return w.navigator()->depth() == 1; }));

    auto* feedback = new TuCaoPage();
    gotoPage(w.home(), feedback);
    ASSERT_TRUE(waitUntil([&] { return w.navigator()->currentPage() == feedback; }));
    auto* close = feedback->findChild<QPushButton*>(QStringLiteral("webClose"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return w.navigator()->depth() == 1; }));
}

// The weixin scheme is handed over on both mobile systems, itms-appss only on iOS and market only
// on Android. An ordinary https link stays in the web view.
TEST_F(WebPagesTest, LinksOfOtherApplications) {
    struct Case {
        const char* url;
        AppPlatform platform;
        bool handedOver;
    };
    for (const Case& c : {Case{"weixin://dl/business", AppPlatform::IOS, true},
                          Case{"weixin://dl/business", AppPlatform::Android, true},
                          Case{"itms-appss://apps.apple.com/x", AppPlatform::IOS, true},
                          Case{"itms-appss://apps.apple.com/x", AppPlatform::Android, false},
                          Case{"market://details?id=x", AppPlatform::Android, true},
                          Case{"market://details?id=x", AppPlatform::IOS, false},
                          Case{"https://velmora.app/", AppPlatform::Android, false}}) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(BaseWebViewPage::isOtherAppLink(QString::fromLatin1(c.url), c.platform), c.handedOver);
    }
    EXPECT_FALSE(BaseWebViewPage::hasWebView(AppPlatform::Linux));
    EXPECT_FALSE(BaseWebViewPage::hasWebView(AppPlatform::MacOS));
    EXPECT_TRUE(BaseWebViewPage::hasWebView(AppPlatform::IOS));
}

TEST_F(WebPagesTest, FeedbackParametersLoggedOutAndIn) {
    TuCaoPage::DeviceFacts linux;
    linux.platform = AppPlatform::Linux;
    linux.locale = QLocale(QLocale::Chinese, QLocale::China);
    Json out = TuCaoPage::_loadParams(linux);
    // The keys are collected in iteration order and compared as a list, so their order is checked
    // too. The expected order is not alphabetical, which means that Json has to keep the order of
    // insertion.
    std::vector<std::string> keys;
    for (auto it = out.begin(); it != out.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"clientInfo", "clientVersion", "os", "customInfo"}));
    EXPECT_EQ(out["clientInfo"], "Linux");
    EXPECT_EQ(out["os"], "");
    const QString custom = QString::fromStdString(out["customInfo"].get<std::string>());
    EXPECT_TRUE(custom.startsWith(QStringLiteral("package_")));
    EXPECT_TRUE(custom.contains(QStringLiteral("/market_fltlinux;code=")));
    // The locale is set by hand above, so the language and country codes do not depend on the
    // machine running the test.
    EXPECT_TRUE(custom.endsWith(QStringLiteral(";lang=zh;country=CN")));

    User u;
    u.id = QStringLiteral("u12345u");
    u.name = QStringLiteral("小明");
    // Logging in puts nickname, avatar and openid in front of the four keys that are sent without
    // an account.
    ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("t")));
    TuCaoPage::DeviceFacts android;
    android.platform = AppPlatform::Android;
    android.brand = QStringLiteral("Pixel");
    android.model = QStringLiteral("7");
    android.systemVersion = QStringLiteral("33");
    Json in = TuCaoPage::_loadParams(android);
    keys.clear();
    for (auto it = in.begin(); it != in.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"nickname", "avatar", "openid", "clientInfo", "clientVersion", "os",
                                              "customInfo"}));
    EXPECT_EQ(in["openid"], "tc12345u");  // only the first "u"
    EXPECT_EQ(in["nickname"], "小明");
    // The user has no avatar, and the key is still sent with an empty text instead of being left
    // out.
    EXPECT_EQ(in["avatar"], "");
    // Brand and model are joined with a space, and the system version follows the platform name in
    // the same way.
    EXPECT_EQ(in["clientInfo"], "Pixel 7");
    EXPECT_EQ(in["os"], "Android 33");
    // The body begins with nickname because the order of the parameters is kept, and the Chinese
    // name appears as plain UTF-8, not as escape sequences.
    const QByteArray body = TuCaoPage::requestBody(in);
    EXPECT_TRUE(body.startsWith("{\"nickname\":\"小明\","));
    EXPECT_TRUE(TuCaoPage::forumUrl().endsWith(QStringLiteral("?d-wx-push=1")));
}

}  // namespace
