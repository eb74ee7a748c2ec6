// The avatar control and its address rules: random drawings in range, the
// credit line, the upload rules sheet at most every ten days, and an own
// picture cropped and uploaded to the fake storage.
#include "account/AccountManager.h"
#include "account_settings.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "generated/l10n.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "support/UserTurns.h"
#include "ui/account/AvatarChangeWidget.h"
#include "ui/account/RandomAvatarGenerator.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/imagecrop/ImageCropPage.h"
#include "ui/theme/ThemeManager.h"
#include "utils/image/ImageCache.h"
#include "utils/upload/ObjectStorageClient.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <set>

namespace {

// Stands in for the file dialog and answers at once, inside the call. An empty answer means that
// the user cancelled; asked tells how often the dialog would have opened.
class PickedAvatar : public IFileSelection {
public:
    void pickFile(QWidget*, const QString&, const QStringList&, std::function<void(std::optional<QString>)> done) override {
        ++asked;
        done(answer);
    }
    std::optional<QString> answer;
    int asked = 0;
};

// Not only a host: it runs up to and including "randv1_", so just the number and ".png" are still
// to follow.
QString randomHost() { return QString::fromUtf8(account_settings::kAvatarResourceHost) + QStringLiteral("avatar/randv1_"); }

TEST(RandomAvatarGeneratorTest, AddressesAndTheirKinds) {
    std::set<int> seen;
    // The prefix is escaped because its dots would otherwise match any character; the anchors
    // refuse anything before or after the address.
    const QRegularExpression form(QStringLiteral("^") + QRegularExpression::escape(randomHost()) +
                                  QStringLiteral("(\\d+)\\.png$"));
    // With 748 numbers, 20000 even draws give about 27 per number. The chance of missing 1 or 748
    // is then around 5 in a million million, so both ends can be checked without the test failing
    // by luck.
    for (int i = 0; i < 20000; ++i) {
        const auto match = form.match(RandomAvatarGenerator::getRandomImageKey());
        ASSERT_TRUE(match.hasMatch());
        seen.insert(match.captured(1).toInt());
    }
    // The set is sorted, so its first and last entries are the smallest and largest numbers drawn;
    // 0 or 749 would show up here.
    EXPECT_EQ(*seen.begin(), 1);
    EXPECT_EQ(*seen.rbegin(), 748);

    // The last case has a well-formed file name on another host: the name alone does not make an
    // address a random avatar. A missing address is not one either.
    const struct {
        std::optional<QString> address;
        bool random;
    } cases[] = {
        {std::nullopt, false},
        {RandomAvatarGenerator::randomAvatarAt(17), true},
        {RandomAvatarGenerator::assembleUploadUserAvatar(QStringLiteral("0123456789abcdef0123456789abcdef")), false},
        {QStringLiteral("https://elsewhere.example/avatar/randv1_3.png"), false},
    };
    for (const auto& c : cases) EXPECT_EQ(RandomAvatarGenerator::isRandomAvatar(c.address), c.random) << c.address.value_or("none").toStdString();
    // The key "k1" becomes the image host followed by "k1!velmorawebp"; the key itself goes in
    // unchanged.
    EXPECT_EQ(RandomAvatarGenerator::assembleUploadUserAvatar(QStringLiteral("k1")),
              QString::fromUtf8(account_settings::kAvatarImageHost) + QStringLiteral("k1!velmorawebp"));
}

// Puts one avatar control into a window, with the API, the upload storage, the picture cache, the
// file dialog and the clock all replaced by test versions.
class AvatarChangeTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        // The user has nothing but an id. The id matters because the upload token is asked for in
        // this user's name.
        ASSERT_TRUE(AccountManager::onPreLogin(User::fromJson(Json{{"id", "u42"}}), QStringLiteral("tok")));
        HostConfig::resetForTests();
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        // Keeps the cached pictures in this test's own data directory, so that a check for a
        // cached address cannot find one from elsewhere.
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
        ImageCache::instance().setLoopbackOnlyForTests(true);
        // API calls and uploads go to the same server; uploads are told apart by their path, which
        // is "/".
        ObjectStorageClient::instance().setUploadHostForTests(server->baseUrl());
        picker = std::make_shared<PickedAvatar>();
        // The test keeps a second reference to the picker, so it can set the answer and read the
        // count while the platform layer uses it.
        Platform::registerFileSelection(picker);
        window = std::make_unique<KitWindow>(QSize(800, 900));
    }
    void TearDown() override {
        window.reset();
        // Delivers pending deletions while the picker, the cache and the server are still in
        // place, since a widget may use them as it goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Platform::registerFileSelection(nullptr);
        ObjectStorageClient::instance().setUploadHostForTests(std::nullopt);
        ImageCache::instance().setLoopbackOnlyForTests(false);
        ImageCache::instance().setRootForTests(std::nullopt);
        AbsRequest::dropCachedClient();
        // Lets what is still queued run before the server is destroyed.
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
    AvatarChangeWidget* make(AvatarChangeWidget::Options options) {
        // Set before the control is built: without an avatar it reports a random one at once, and
        // a later callback would miss that. A callback passed in by a test is replaced.
        options.onAvatarChanged = [this](const QString& a) { reported.push_back(a); };
        // The window's home is the parent, so the control goes with the window unless a test
        // deletes it earlier.
        auto* w = new AvatarChangeWidget(std::move(options), window->home());
        w->setGeometry(0, 0, 300, 200);
        w->show();
        return w;
    }
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    // "I see" on the rules sheet, once it shows; false when it does not.
    bool confirmTips() {
        // The sheet may close and take its button along, so the pointer has to turn null by
        // itself.
        QPointer<QAbstractButton> seen;
        (void)waitUntil([&] {
            // Finds the button by its text and only when visible, so one that is hidden in the
            // overlay is not pressed.
            for (auto* b : window->overlay()->findChildren<QAbstractButton*>())
                if (b->isVisible() && b->text() == S::of().common_i_see()) seen = b;
            return seen != nullptr;
        });
        if (!seen) return false;
        // Calls click() on the button itself, so it does not matter where the sheet has been laid
        // out.
        seen->click();
        (void)waitUntil([&] { return window->overlay()->routeCount() == 0; });
        return true;
    }

    std::unique_ptr<FakeServer> server;
    std::shared_ptr<PickedAvatar> picker;
    std::unique_ptr<KitWindow> window;
    std::vector<QString> reported;
    ToastRecorder toasts;
    // Starts at a fixed time in milliseconds. Whether the upload rules are due is measured against
    // this clock, and a test moves it on by hand with advance.
    FakeClock clock{1'700'000'000'000};
};

TEST_F(AvatarChangeTest, WithoutAnAvatarARandomOneIsReportedAtOnceAndRefreshDrawsAgain) {
    auto* w = make({});
    // No waiting before this check: the random avatar has to be reported while the control is
    // being built.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(RandomAvatarGenerator::isRandomAvatar(reported[0]));
    // Uploading was not allowed in the options, so the camera button must be missing altogether.
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("avatarCamera")), nullptr);
    auto* credit = w->findChild<QLabel*>(QStringLiteral("avatarCredit"));
    EXPECT_TRUE(credit->isVisible());
    for (int i = 0; i < 3; ++i) click(w->findChild<QWidget*>(QStringLiteral("avatarRefresh")));
    // One report from the start and three from the clicks make four; a refresh that reported twice
    // or not at all would change the number.
    ASSERT_EQ(reported.size(), 4u);
    for (const QString& a : reported) EXPECT_TRUE(RandomAvatarGenerator::isRandomAvatar(a));
    EXPECT_EQ(*w->avatar(), reported.back());

    // An uploaded avatar hides the credit line but keeps its room.
    auto* own = make({.initialAvatar = RandomAvatarGenerator::assembleUploadUserAvatar(QStringLiteral("k")),
                      .canUpload = true});
    EXPECT_EQ(reported.size(), 4u) << "a given avatar is not reported";
    auto* ownCredit = own->findChild<QLabel*>(QStringLiteral("avatarCredit"));
    EXPECT_FALSE(ownCredit->isVisible());
    // Keeping the room means that the controls around the line do not jump when the avatar changes
    // between drawn and uploaded.
    EXPECT_TRUE(ownCredit->sizePolicy().retainSizeWhenHidden());
    EXPECT_NE(own->findChild<QWidget*>(QStringLiteral("avatarCamera")), nullptr);
}

TEST_F(AvatarChangeTest, FoldedControlOpensOnATap) {
    // A drawn avatar is used here so that the credit line has a reason to show once the control is
    // open.
    auto* w = make({.initialAvatar = RandomAvatarGenerator::randomAvatarAt(17), .canUpload = true, .foldable = true});
    EXPECT_TRUE(w->isFolded());
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("avatarEditBadge"))->isVisible());
    EXPECT_FALSE(w->findChild<QWidget*>(QStringLiteral("avatarRefresh"))->isVisible());
    // The tap goes to the picture and not to the badge: the picture itself opens the control.
    click(w->findChild<QWidget*>(QStringLiteral("avatarPicture")));
    EXPECT_FALSE(w->isFolded());
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("avatarRefresh"))->isVisible());
    EXPECT_TRUE(w->findChild<QLabel*>(QStringLiteral("avatarCredit"))->isVisible());
}

TEST_F(AvatarChangeTest, UploadRulesShowAtMostOnceInTenDays) {
    // A cancelled dialog still counts as asked, which makes the counter show how far each click
    // got.
    picker->answer = std::nullopt;  // the dialog is cancelled
    auto* w = make({.initialAvatar = RandomAvatarGenerator::randomAvatarAt(3), .canUpload = true});
    QWidget* camera = w->findChild<QWidget*>(QStringLiteral("avatarCamera"));
    click(camera);
    EXPECT_TRUE(confirmTips());
    (void)waitUntil([&] { return picker->asked == 1; });
    EXPECT_EQ(picker->asked, 1);
    // One second short of the interval, so the rules must stay away.
    clock.advance(AvatarChangeWidget::kTipsIntervalMs - 1000);
    click(camera);
    (void)waitUntil([&] { return picker->asked == 2; });
    // Checked after the dialog was asked for, since the sheet would come before it; looking sooner
    // could miss one that was about to open.
    EXPECT_EQ(window->overlay()->routeCount(), 0) << "no sheet within ten days";
    EXPECT_EQ(picker->asked, 2);
    // The clock is now one second past the interval, counted from the first sheet. The click in
    // between showed no sheet and must not have restarted the count, or only two seconds would
    // have passed.
    clock.advance(2000);
    click(camera);
    EXPECT_TRUE(confirmTips());
    (void)waitUntil([&] { return picker->asked == 3; });
    EXPECT_EQ(picker->asked, 3);
    EXPECT_TRUE(reported.empty());
}

TEST_F(AvatarChangeTest, AnOwnPictureIsCroppedUploadedAndReported) {
    // Wider than high and larger than the result, so both the cropping and the scaling down to 720
    // by 720 have to happen.
    QImage picture(1200, 900, QImage::Format_RGB32);
    picture.fill(QColor(200, 80, 40));
    picker->answer = dataDir() + QStringLiteral("/me.png");
    ASSERT_TRUE(picture.save(*picker->answer));
    server->replyJson(QStringLiteral("/common/uploadtoken"), Json{{"ec", 200}, {"data", {{"v", "tok-av"}}}});
    // The storage answers with the key it was sent. The app makes the key up itself, so the test
    // cannot know it beforehand.
    server->replyWith(QStringLiteral("/"), [](const FakeServer::Request& r) {
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString(jsonutil::dump(Json{{"key", r.field(QStringLiteral("key")).toStdString()}}));
        return reply;
    });
    const QString before = RandomAvatarGenerator::randomAvatarAt(5);
    auto* w = make({.initialAvatar = before, .canUpload = true});
    click(w->findChild<QWidget*>(QStringLiteral("avatarCamera")));
    ASSERT_TRUE(confirmTips());
    (void)waitUntil([&] { return qobject_cast<ImageCropPage*>(window->navigator()->currentPage()) != nullptr; });
    auto* crop = qobject_cast<ImageCropPage*>(window->navigator()->currentPage());
    ASSERT_NE(crop, nullptr);
    // Saves with the frame as it first stands, without moving or resizing it.
    crop->_onSaveImage();
    (void)waitUntil([&] { return !reported.empty(); });

    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("上传头像...")));
    const auto tokens = server->requestsTo(QStringLiteral("/common/uploadtoken"));
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].field(QStringLiteral("dt")), QStringLiteral("2"));
    EXPECT_EQ(tokens[0].field(QStringLiteral("uid")), QStringLiteral("u42"));
    const auto uploads = server->requestsTo(QStringLiteral("/"));
    ASSERT_EQ(uploads.size(), 1u);
    const QString key = uploads[0].field(QStringLiteral("key"));
    // The key is 32 lower-case hex digits, and the public address below is built from it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(key).hasMatch()) << key.toStdString();
    // The token must be the one handed out by the token request, which ties the two requests
    // together.
    EXPECT_EQ(uploads[0].field(QStringLiteral("token")), QStringLiteral("tok-av"));
    const auto* file = uploads[0].part(QStringLiteral("file"));
    ASSERT_NE(file, nullptr);
    // Decodes the uploaded bytes, so it is the picture as sent that is measured: 1200 by 900 has
    // become a square of 720.
    EXPECT_EQ(QImage::fromData(file->data).size(), QSize(720, 720));

    const QString address = QString::fromUtf8(account_settings::kAvatarImageHost) + key + QStringLiteral("!velmorawebp");
    // The whole list is compared: a single report, and it carries the public address and not the
    // path of the local file.
    EXPECT_EQ(reported, std::vector<QString>{address});
    EXPECT_EQ(*w->avatar(), address);
    // The server never served this address, so the picture can only have been put into the cache
    // by the upload itself.
    EXPECT_TRUE(ImageCache::instance().contains(address));
    EXPECT_FALSE(w->findChild<QLabel*>(QStringLiteral("avatarCredit"))->isVisible());
    EXPECT_TRUE(QDir(privateCacheDir(QStringLiteral("crop"))).entryList(QDir::Files).isEmpty())
        << "the cropped picture is removed after the upload";

    // A second picture whose upload fails leaves the avatar as it was.
    server->replyWith(QStringLiteral("/"), [](const FakeServer::Request&) {
        return FakeServer::Reply{.status = 401, .body = R"({"error":"bad token"})"};
    });
    // No rules sheet this time: the clock has not moved since the first picture, so the click
    // leads straight on to the file dialog and the crop page.
    click(w->findChild<QWidget*>(QStringLiteral("avatarCamera")));
    (void)waitUntil([&] { return qobject_cast<ImageCropPage*>(window->navigator()->currentPage()) != nullptr; });
    crop = qobject_cast<ImageCropPage*>(window->navigator()->currentPage());
    ASSERT_NE(crop, nullptr);
    crop->_onSaveImage();
    // The refused upload has been handled once its cropped picture is gone.
    (void)waitUntil([&] {
        // Both conditions are needed, because the crop directory is also empty before the second
        // picture is saved.
        return server->requestsTo(QStringLiteral("/")).size() >= 2 &&
               QDir(privateCacheDir(QStringLiteral("crop"))).entryList(QDir::Files).isEmpty();
    });
    pumpEvents(100);  // a short look for a late report
    // Still only the report of the first picture: a refused upload reports neither the new address
    // nor the old one again.
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(*w->avatar(), address);
    EXPECT_TRUE(QDir(privateCacheDir(QStringLiteral("crop"))).entryList(QDir::Files).isEmpty());
}

// The user who chose the picture leaves while it is uploaded: the picture
// is not kept in the cache (an erased account leaves no picture behind)
// nor shown as anybody's avatar.
TEST_F(AvatarChangeTest, AnUploadWhoseUserLeftKeepsNoPictureAndReportsNothing) {
    using user_turns::Meanwhile;
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(QColor(40, 80, 200));
    server->replyJson(QStringLiteral("/common/uploadtoken"), Json{{"ec", 200}, {"data", {{"v", "tok-av"}}}});
    // The upload succeeds on the server's side, so whatever keeps the picture out of the cache
    // must come from the change of user.
    server->replyWith(QStringLiteral("/"), [](const FakeServer::Request& r) {
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString(jsonutil::dump(Json{{"key", r.field(QStringLiteral("key")).toStdString()}}));
        return reply;
    });
    for (const user_turns::Case& c : user_turns::kCases) {
        // With no change of user the picture would rightly be kept, so this case does not belong
        // here.
        if (c.what == Meanwhile::Nothing) continue;
        SCOPED_TRACE(c.name);
        // The round before may have left another user or none; each round starts from a fresh
        // login of u42.
        AccountManager::onLogout();
        ASSERT_TRUE(AccountManager::onPreLogin(User::fromJson(Json{{"id", "u42"}}), QStringLiteral("tok")));
        // Written anew in each round, so that a round does not depend on what the previous one
        // left in the data directory.
        picker->answer = dataDir() + QStringLiteral("/me.png");
        ASSERT_TRUE(picture.save(*picker->answer));
        reported.clear();
        // The key is later read from the first request to "/", which must be this round's upload.
        server->clearRequests();
        server->holdReplies(QStringLiteral("/"));
        // Goes past the interval in each round, so the rules sheet is due every time and
        // confirmTips can count on finding it.
        clock.advance(AvatarChangeWidget::kTipsIntervalMs + 1000);
        auto* w = make({.initialAvatar = RandomAvatarGenerator::randomAvatarAt(5), .canUpload = true});
        click(w->findChild<QWidget*>(QStringLiteral("avatarCamera")));
        ASSERT_TRUE(confirmTips());
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<ImageCropPage*>(window->navigator()->currentPage()) != nullptr; }));
        qobject_cast<ImageCropPage*>(window->navigator()->currentPage())->_onSaveImage();
        // One held reply means that the token was fetched and the picture sent, and that the app
        // is now waiting for the storage.
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no upload held";

        // The user changes exactly while the answer is outstanding, which is the moment this test
        // is about.
        user_turns::letHappen(c.what);
        const QString key = server->requestsTo(QStringLiteral("/")).at(0).field(QStringLiteral("key"));
        // Holding ends before the release, so that anything sent to the storage afterwards is
        // answered at once.
        server->stopHolding(QStringLiteral("/"));
        server->releaseHeld();
        // The cropped file is removed when the upload has been dealt with, whatever the outcome,
        // so its absence marks the end.
        ASSERT_TRUE(waitUntil([] { return QDir(privateCacheDir(QStringLiteral("crop"))).entryList(QDir::Files).isEmpty(); }))
            << "the upload was not handled";
        EXPECT_TRUE(waitForRequests());
        // Gives a late report or cache entry the chance to appear before the checks below say that
        // there is none.
        pumpEvents();
        const QString address = RandomAvatarGenerator::assembleUploadUserAvatar(key);
        EXPECT_FALSE(ImageCache::instance().contains(address)) << "the departed user's picture was kept";
        EXPECT_TRUE(reported.empty());
        EXPECT_NE(w->avatar(), std::optional<QString>(address));
        // The window lives through all rounds, so the control is deleted here; otherwise it would
        // still be there in the next round, next to the new one.
        delete w;
    }
}

}  // namespace
