// A sign-in's screens end with it. The program runs signed in as A against
// the fake server with one of A's screens open; A's sign-in then ends by
// one of its roads. Afterwards only the home is left, signed out, with the
// keyboard on it, and no bill is ever stored with A's picture, book or
// account: not while nobody is signed in, not once B has signed in. A
// sign-in from the signed-out state closes nothing.
#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/auth/local_auth.h"
#include "core/json_parse.h"
#include "core/network/AbsRequest.h"
#include "core/network/api/UserAPI.h"
#include "core/platform/PlatformServices.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "main_app.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "ui/account/AccountInfoPage.h"
#include "ui/account/DeleteAccountPages.h"
#include "ui/asset/detail/CommonAssetDetailPage.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/bill/subpage/BillPreviewSheet.h"
#include "ui/bill/widget/BillItemWidget.h"
#include "ui/bill/widget/CalculatePanel.h"
#include "ui/bill/widget/CalculatePanelState.h"
#include "ui/bill/widget/InputCell.h"
#include "ui/home/HomePage.h"
#include "ui/home/HomeStartup.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/root/MainAppWidget.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/buttons.h"
#include "utils/functions.h"
#include "utils/upload/FileUploadProcessor.h"
#include "utils/upload/ObjectStorageClient.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

enum class Road { AccountPage, Deletion, LockClearAndLogOut, TokenRefreshView, LoginInvalidAnswer };
enum class Screen { FormWithPicture, BillDetail, AccountDetail, SheetOverForm };

const char* nameOf(Road r) {
    switch (r) {
    case Road::AccountPage: return "AccountPage";
    case Road::Deletion: return "Deletion";
    case Road::LockClearAndLogOut: return "LockClearAndLogOut";
    case Road::TokenRefreshView: return "TokenRefreshView";
    case Road::LoginInvalidAnswer: return "LoginInvalidAnswer";
    }
    return "?";
}

const char* nameOf(Screen s) {
    switch (s) {
    case Screen::FormWithPicture: return "FormWithPicture";
    case Screen::BillDetail: return "BillDetail";
    case Screen::AccountDetail: return "AccountDetail";
    case Screen::SheetOverForm: return "SheetOverForm";
    }
    return "?";
}

constexpr qint64 kBookOfA = 7;
constexpr qint64 kAccountOfA = 501;
constexpr qint64 kBillOfA = 9001;

class SignOutPackage : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

QCoro::Task<> nothing() { co_return; }
QCoro::Task<std::optional<UpgradeVersionInfo>> noUpgrade() { co_return std::nullopt; }

// The program against the fake server, with A's account and bill stored.
class SignedInProgramTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        Platform::registerPackageInfo(std::make_shared<SignOutPackage>());
        HostConfig::resetForTests();
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        const Json ok{{"ec", 200}, {"data", Json::object()}};
        for (const char* path : {"/account/logout", "/account/cancelaccount", "/bill/syncall"})
            server->replyJson(QString::fromLatin1(path), ok);
        server->replyJson(QStringLiteral("/common/uploadtoken"), Json{{"ec", 200}, {"data", {{"v", "tok"}}}});
        server->acceptUploads(QStringLiteral("/"));
        ObjectStorageClient::instance().setUploadHostForTests(server->baseUrl());
        imageUploadProcessor().resetForTests();
        // The start's own jobs (change log, upgrade offer) open nothing here.
        auto& hooks = HomeStartupHooks::instance();
        hooks = HomeStartupHooks{};
        hooks.showChangeLog = [](QWidget*) {};
        hooks.refreshWidgetKit = [] { return nothing(); };
        hooks.refreshApiHost = [] { return nothing(); };
        hooks.checkUpgrade = [] { return noUpgrade(); };
    }
    void TearDown() override {
        if (root) {
            delete root.data();
            windowManager->content = nullptr;
        }
        pumpEvents(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ThemeManager::instance().resetForTests();
        HomeStartupHooks::instance() = HomeStartupHooks::defaults();
        ObjectStorageClient::instance().setUploadHostForTests(std::nullopt);
        imageUploadProcessor().resetForTests();
        AbsRequest::dropCachedClient();
        server.reset();
        HostConfig::resetForTests();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }

    static Asset accountOfA() {
        Asset a;
        a.assetId = kAccountOfA;
        a.userid = QStringLiteral("A");
        a.name = QStringLiteral("A's card");
        a.money = 100;
        a.stype = 12;
        a.type = Asset::TYPE_FUNDS;
        a.icon = QStringLiteral("bank_card");
        a.createtime = 1700000000;
        return a;
    }
    static Bill billOfA() {
        Bill b;
        b.id = kBillOfA;
        b.userid = QStringLiteral("A");
        b.bookId = kBookOfA;
        b.type = Bill::TYPE_SPEND;
        b.money = 30;
        b.assetid = kAccountOfA;
        b.time = Clock::nowSec() - 3600;
        b.images = QStringList{QStringLiteral("A-old-picture")};
        b.status = Bill::STATUS_SYNCED;
        return b;
    }

    static void signIn(const QString& id, const QString& token) {
        User u;
        u.id = id;
        u.name = id;
        u.platform = 6;
        ASSERT_TRUE(AccountManager::onPreLogin(u, token));
        ASSERT_EQ(runTask(AccountManager::afterLogin()), true);
    }

    // A signed in on an earlier run (without a token for the token road),
    // in A's own book, with an account and a bill; then the program starts.
    void startSignedInAsA(bool withToken) {
        signIn(QStringLiteral("A"), withToken ? QStringLiteral("tok") : QString());
        ASSERT_TRUE(BookManager::bookManager().switchBook(Book(kBookOfA, QStringLiteral("A")), false));
        KV::saveUserBool(ImagePanelWidget::kIntroKey, true);
        startProgram();
    }
    // The program starts as the host starts it, whoever the last run left
    // signed in.
    void startProgram() {
        ASSERT_TRUE(AssetDao().insertOrReplace(accountOfA()));
        ASSERT_TRUE(BillDao().saveAll({billOfA()}));
        // The picker lists the stored accounts without asking the server.
        functions::recordExpire(QString::fromLatin1(ChooseAssetSheetWidget::kRefreshKey));
        KV::resetForTests();
        AppEngine::main();
        toasts.install();
        root = dynamic_cast<MainAppWidget*>(windowManager->content);
        ASSERT_NE(root, nullptr);
        root->resize(1200, 700);
        root->show();
        QApplication::setActiveWindow(root);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
        ASSERT_TRUE(waitUntil([&] { return home() && home()->isVisible(); }));
    }

    HomePage* home() const { return root ? qobject_cast<HomePage*>(root->homePage()) : nullptr; }
    Navigator* nav() const { return root->navigator(); }
    // Where the next screen opens from: the top dialog or sheet, else the top page.
    QWidget* topContext() const {
        if (OverlayRoute* top = nav()->overlayHost()->topRoute()) return top->frame();
        return nav()->currentPage();
    }
    template <typename T>
    T* shown(const QString& name = {}) const {
        for (T* w : root->findChildren<T*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // The routes (dialogs, sheets, pages laid over the window) still open anywhere in the root.
    int openRoutes() const {
        int n = 0;
        for (OverlayRoute* r : root->findChildren<OverlayRoute*>())
            if (!r->isClosed()) ++n;
        return n;
    }
    static void clickAt(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(std::min(40, w->width() / 2), w->height() / 2));
    }
    void clickWhenShown(const QString& name) {
        QAbstractButton* b = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (b = shown<QAbstractButton>(name)) != nullptr; })) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static void typeOnKeypad(SubmitBillPage* page, const QString& text) {
        static const QString cells = QStringLiteral("123<456-789+ 0.");
        for (QChar c : text) QTest::mouseClick(page->calculatePanel()->cell(cells.indexOf(c)), Qt::LeftButton);
    }
    static void pressSave(SubmitBillPage* page) {
        QTest::mouseClick(page->calculatePanel()->cell(CalculatePanelState::kSaveCell), Qt::LeftButton);
    }

    // The bill entry screen on A's account, 12 typed.
    SubmitBillPage* openForm() {
        SubmitBillParams params;
        params.initAssetId = kAccountOfA;
        SubmitBillPage::open(topContext(), params);
        SubmitBillPage* page = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (page = qobject_cast<SubmitBillPage*>(nav()->currentPage())) != nullptr; }));
        if (!page) return nullptr;
        EXPECT_TRUE(waitForLayout());
        typeOnKeypad(page, QStringLiteral("12"));
        return page;
    }
    void openScreen(Screen screen) {
        switch (screen) {
        case Screen::FormWithPicture: {
            SubmitBillPage* page = openForm();
            ASSERT_NE(page, nullptr);
            form = page;
            auto* imageChip = page->findChild<QWidget*>(QStringLiteral("submitImageChip"));
            ASSERT_NE(imageChip, nullptr);
            QTest::mouseClick(imageChip, Qt::LeftButton, {}, QPoint(8, imageChip->height() / 2));
            ASSERT_TRUE(waitUntil([&] { return form && form->imagePanel(); }));
            const QString local = QDir(dataDir()).filePath(QStringLiteral("receipt.png"));
            QImage receipt(16, 16, QImage::Format_RGB32);
            receipt.fill(Qt::white);
            ASSERT_TRUE(receipt.save(local));
            form->imagePanel()->_processImage({local});
            // Uploaded: the picture has its key, in the panel or (the panel
            // closed) on the screen.
            ASSERT_TRUE(waitUntil([&] {
                if (!form) return false;
                const auto items = form->imagePanel() ? form->imagePanel()->items() : form->images();
                return items.size() == 1 && items.front()->fileKey;
            }));
            ASSERT_EQ(server->requestsTo(QStringLiteral("/")).size(), 1u);
            pictureKey = server->requestsTo(QStringLiteral("/")).front().field(QStringLiteral("key"));
            ASSERT_FALSE(pictureKey.isEmpty());
            // The keypad back in place of the pictures, ready to save.
            if (form->imagePanel()) QTest::mouseClick(imageChip, Qt::LeftButton, {}, QPoint(8, imageChip->height() / 2));
            ASSERT_TRUE(waitUntil([&] { return form && form->calculatePanel()->isVisible(); }));
            opened = form.data();
            break;
        }
        case Screen::BillDetail:
            BillItemWidget::openDetail(topContext(), billOfA());
            ASSERT_TRUE(waitUntil([&] { return (opened = shown<BillPreviewSheet>()) != nullptr; }));
            break;
        case Screen::AccountDetail: {
            auto* page = new CommonAssetDetailPage(accountOfA());
            gotoPage(topContext(), page);
            ASSERT_TRUE(waitUntil([&] { return nav()->currentPage() == page; }));
            opened = page;
            break;
        }
        case Screen::SheetOverForm: {
            SubmitBillPage* page = openForm();
            ASSERT_NE(page, nullptr);
            form = page;
            auto* accountChip = page->findChild<QWidget*>(QStringLiteral("submitAssetChip"));
            ASSERT_NE(accountChip, nullptr);
            QTest::mouseClick(accountChip, Qt::LeftButton, {}, QPoint(8, accountChip->height() / 2));
            ASSERT_TRUE(waitUntil([&] { return (opened = shown<ChooseAssetSheetWidget>()) != nullptr; }));
            break;
        }
        }
        ASSERT_TRUE(opened);
        EXPECT_TRUE(waitForLayout());
    }

    void endSignInBy(Road road, FakeClock& clock) {
        switch (road) {
        case Road::AccountPage: {
            auto* page = new AccountInfoPage();
            gotoPage(topContext(), page);
            ASSERT_TRUE(waitUntil([&] { return page->isContentReady(); }));
            clickAt(page->findChild<QWidget*>(QStringLiteral("accountInfoRow.logout")));
            clickWhenShown(QStringLiteral("dialogConfirm"));
            break;
        }
        case Road::Deletion: {
            auto* page = new DeleteAccountByPwd();
            gotoPage(topContext(), page);
            auto* field = page->findChild<QLineEdit*>(QStringLiteral("deleteAccountPassword"));
            ASSERT_NE(field, nullptr);
            ASSERT_TRUE(waitUntil([&] { return field->isVisible(); }));
            QTest::keyClicks(field, QStringLiteral("abcd1234"));
            QTest::mouseClick(page->findChild<ProcessButton*>(QStringLiteral("deleteAccountConfirm")), Qt::LeftButton);
            break;
        }
        case Road::LockClearAndLogOut:
            // A's lock, set a while ago, is due after a minute away: whoever
            // comes back cannot pass it and logs out from its help sheet.
            ASSERT_TRUE(local_auth::saveSecurityType(2, QStringLiteral("1111")));
            root->onLifecycle(Qt::ApplicationHidden);
            clock.advance(61'000);
            root->onLifecycle(Qt::ApplicationActive);
            ASSERT_TRUE(root->isLocked());
            clickWhenShown(QStringLiteral("authKeyLeft"));
            clickWhenShown(QStringLiteral("authErrorLogout"));
            break;
        case Road::TokenRefreshView: {
            // The home under the screens shows the failed token refresh; its
            // 重新登录 is pressed (a click cannot reach it under a page).
            QPushButton* logout = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                logout = home()->refreshView() ? home()->refreshView()->findChild<QPushButton*>(
                                                     QStringLiteral("tokenLogout"))
                                               : nullptr;
                return logout != nullptr;
            }));
            logout->click();
            break;
        }
        case Road::LoginInvalidAnswer: {
            // Any request: the server answers that the login is no longer valid.
            server->replyJson(QStringLiteral("/user/updateconfig"),
                              Json{{"ec", 8888}, {"em", jsonutil::dump(Json{{"code", 40005}, {"msg", "登录已失效"}})}});
            asked = ended(UserAPI().updateConfig(QStringLiteral("A"), Json::object()));
            break;
        }
        }
    }

    // Bills stored besides A's own: none may exist.
    static QStringList strayBills() {
        QStringList out;
        for (const Bill& b : BillDao().listAll(std::nullopt, {}).value_or(QList<Bill>())) {
            if (b.id == kBillOfA) continue;
            out << QString::fromStdString(jsonutil::dump(b.toJson()));
        }
        return out;
    }

    std::unique_ptr<FakeServer> server;
    QPointer<MainAppWidget> root;
    ToastRecorder toasts;
    QPointer<QWidget> opened;
    QPointer<SubmitBillPage> form;
    QString pictureKey;
    std::function<bool()> asked;
};

class SignOutScreensTest : public SignedInProgramTest,
                           public ::testing::WithParamInterface<std::tuple<Road, Screen>> {};

TEST_P(SignOutScreensTest, OnlyTheSignedOutHomeRemainsAndNothingOfAIsSaved) {
    const auto [road, screen] = GetParam();
    FakeClock clock(Clock::nowMs());
    startSignedInAsA(road != Road::TokenRefreshView);
    openScreen(screen);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(nav()->depth() > 1 || nav()->overlayHost()->topRoute());

    endSignInBy(road, clock);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([] { return !AccountManager::isLogin(); }));
    EXPECT_TRUE(waitUntil([&] { return opened.isNull(); })) << "the screen of A went";
    EXPECT_EQ(nav()->depth(), 1) << "only the home";
    // The account's deletion shows its busy sign until the device's copy
    // of the account is erased; then nothing is left over the home.
    EXPECT_TRUE(waitUntil([&] { return openRoutes() == 0; })) << "no dialog or sheet";
    EXPECT_FALSE(root->isLocked());
    EXPECT_TRUE(waitUntil([&] { return home()->arrangement() == HomePage::Arrangement::Desktop; }));
    EXPECT_TRUE(waitUntil([&] {
        const QLabel* name = shown<QLabel>(QStringLiteral("navAccountName"));
        return name && name->text() == QStringLiteral("未登录");
    })) << "the home shows the signed-out state";
    EXPECT_TRUE(waitUntil([&] {
        const QWidget* focus = QApplication::focusWidget();
        return focus && focus->isVisible() && home()->isAncestorOf(focus);
    })) << "the keyboard is on the home";

    // Whatever is left of the form is saved (a save writes at once):
    // signed out, then as B.
    if (form) pressSave(form);
    signIn(QStringLiteral("B"), QStringLiteral("tok-b"));
    if (form && form->isVisible()) pressSave(form);
    EXPECT_EQ(strayBills().join(u'\n').toStdString(), "");
    if (asked) {
        EXPECT_TRUE(waitUntil(asked));
    }
}

INSTANTIATE_TEST_SUITE_P(RoadsAndScreens, SignOutScreensTest,
                         ::testing::Combine(::testing::Values(Road::AccountPage, Road::Deletion,
                                                              Road::LockClearAndLogOut, Road::TokenRefreshView,
                                                              Road::LoginInvalidAnswer),
                                            ::testing::Values(Screen::FormWithPicture, Screen::BillDetail,
                                                              Screen::AccountDetail, Screen::SheetOverForm)),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

// A sign-in from the signed-out state closes nothing (the login returns to
// the screen that opened it); a sign-in that takes another one's place
// directly ends that one: its screens go as at a sign-out.
TEST_F(SignedInProgramTest, ASignInFromTheSignedOutStateClosesNothingAndOneInAnothersPlaceClosesAll) {
    startProgram();
    auto* page = new CommonAssetDetailPage(accountOfA());
    gotoPage(nav()->currentPage(), page);
    ASSERT_TRUE(waitUntil([&] { return nav()->currentPage() == page; }));
    BillItemWidget::openDetail(page, billOfA());
    QPointer<BillPreviewSheet> sheet;
    ASSERT_TRUE(waitUntil([&] { return (sheet = shown<BillPreviewSheet>()) != nullptr; }));
    QPointer<CommonAssetDetailPage> detail = page;

    signIn(QStringLiteral("A"), QStringLiteral("tok"));
    pumpEvents(20);
    ASSERT_TRUE(detail);
    EXPECT_FALSE(detail->isEnded());
    EXPECT_EQ(nav()->depth(), 2);
    EXPECT_TRUE(sheet && sheet->isVisible());

    signIn(QStringLiteral("B"), QStringLiteral("tok-b"));
    EXPECT_TRUE(!detail || detail->isEnded()) << "ended at once";
    EXPECT_TRUE(waitUntil([&] { return detail.isNull() && sheet.isNull(); }));
    EXPECT_EQ(nav()->depth(), 1);
    EXPECT_EQ(openRoutes(), 0);
}

}  // namespace
