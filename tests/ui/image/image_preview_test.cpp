/*
 * Drives the picture preview page, its saving, and the smaller picture widgets around it, with
 * real key presses and mouse clicks on an offscreen-sized window. The fixture points the shared
 * picture cache at the test's own data folder and registers a file-saving service, and open() puts
 * a preview page on the window's navigator. Loading and saving finish later than the click that
 * starts them, so the cases wait on a state, a toast or the overlay before they check. The cache
 * and the registered services outlive a single case, so what a case changes there is put back by
 * it, by TearDown or by the next SetUp.
 */
#include "image_test_support.h"

#include "account/AccountManager.h"
#include "core/platform/linux/LinuxPlatform.h"
#include "generated/l10n.h"
#include "support/FakeServer.h"
#include "support/HeldQtPool.h"
#include "support/KitWindow.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/image/ImagePreviewPage.h"
#include "ui/image/NetworkImageWrapper.h"
#include "ui/image/PictureView.h"
#include "ui/image/UploadImageTipsSheet.h"
#include "ui/image/permission_helper.h"
#include "ui/common/VLDialogReact.h"
#include "utils/image/ImageCache.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

namespace {

// A file-saving service that refuses every save.
class RefusingFileSaving : public IFileSaving {
public:
    // An empty optional is how a save reports that it wrote no file; the page has to turn it into
    // the failure toast.
    std::optional<QString> save(const QString&, const QString&, const QByteArray&) override { return std::nullopt; }
};

class ImagePreviewTest : public AppTestBase {
protected:
    // Registering the saving service for each case also replaces a RefusingFileSaving that an
    // earlier case left behind.
    void SetUp() override {
        AppTestBase::SetUp();
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
        Platform::registerFileSaving(std::make_shared<LinuxFileSaving>());
    }
    // Undoes SetUp in reverse, so the cache no longer points into this case's folder once the base
    // class tears down.
    void TearDown() override {
        ImageCache::instance().setRootForTests(std::nullopt);
        AppTestBase::TearDown();
    }

    // Shows a preview on top of whatever page the window has now. One round of events runs before
    // it returns, but a picture may still be loading then, so callers wait for its state
    // themselves.
    ImagePreviewPage* open(KitWindow& w, std::vector<FileItemPtr> items, int index, bool save) {
        auto* page = new ImagePreviewPage(std::move(items), index, save);
        gotoPage(w.home(), page);
        QCoreApplication::processEvents();
        return page;
    }
};

TEST_F(ImagePreviewTest, TitleFollowsPagingAndSaveOnlyForSavedBills) {
    KitWindow w(QSize(1000, 700));
    auto items = storedItems(5);
    fillCache(items);
    auto* page = open(w, items, 2, false);
    // The index counts from 0 and the title from 1: index 2 of five pictures reads 3/5.
    EXPECT_EQ(page->title(), QStringLiteral("3/5"));
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("previewSave")), nullptr);
    (void)waitUntil([&] { return page->pictureAt(2)->state() == PictureView::State::Loaded; });
    EXPECT_EQ(page->pictureAt(2)->state(), PictureView::State::Loaded);  // from the cache
    saveShot(w.window(), QStringLiteral("preview_3_of_5"));

    page->setFocus();
    // Index 2 goes to 1 and then to 0, which the title gives as 1/5.
    QTest::keyClick(page, Qt::Key_Left);
    QTest::keyClick(page, Qt::Key_Left);
    EXPECT_EQ(page->title(), QStringLiteral("1/5"));
    QTest::keyClick(page, Qt::Key_Left);  // no page before the first
    EXPECT_EQ(page->currentIndex(), 0);

    // This second preview lies over the first one, which stays in the navigator.
    auto* saved = open(w, items, 0, true);
    EXPECT_NE(saved->findChild<QPushButton*>(QStringLiteral("previewSave")), nullptr);
    // A click on the picture closes the preview.
    QTest::mouseClick(saved, Qt::LeftButton, {}, QPoint(500, 400));
    // Closing takes away only the top preview, so the first one is the current page again.
    EXPECT_EQ(w.navigator()->currentPage(), page);
}

TEST_F(ImagePreviewTest, WhatEachPageShows) {
    FakeServer server;
    KitWindow w(QSize(1000, 700));
    // With neither an address nor a key there is nothing to load, so the text has to stand there
    // without any wait.
    auto nothing = std::make_shared<FileItem>();
    auto broken = std::make_shared<FileItem>();
    broken->url = server.baseUrl() + QStringLiteral("missing.jpg");
    auto* page = open(w, {nothing, broken}, 0, false);
    EXPECT_EQ(page->pictureAt(0)->state(), PictureView::State::Text);
    EXPECT_EQ(page->pictureAt(0)->text(), S::of().common_load_error());
    // Waits only for loading to end and checks the outcome separately, so a wrong end state shows
    // up as a mismatch and not as a timeout. The page is still at index 0: the second picture
    // loads without being paged to.
    EXPECT_TRUE(waitUntil([&] { return page->pictureAt(1)->state() != PictureView::State::Loading; }));
    EXPECT_EQ(page->pictureAt(1)->state(), PictureView::State::Failed);
    EXPECT_EQ(page->pictureAt(1)->text(), S::of().common_load_error()) << "the reason goes to the log";
}

TEST_F(ImagePreviewTest, SavingWritesTheCachedPictureToDownloads) {
    ToastRecorder toasts;
    // The saved file is named after this time in whole seconds: 1700000000000 ms gives
    // VL1700000000.
    FakeClock clock(1700000000000);
    KitWindow w(QSize(1000, 700));
    auto items = storedItems(2);
    // The address carries a suffix after .jpg, yet the file name expected below ends in plain
    // .jpg.
    items[1]->url = QStringLiteral("https://img.example.com/a.jpg!webporigin");
    // These bytes are no real JPEG. Saving has to copy the cached bytes as they are, without
    // decoding or encoding them again.
    ImageCache::instance().put(*items[1]->url, QByteArray("JPEGDATA"));
    auto* page = open(w, items, 1, true);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("previewSave")), Qt::LeftButton);
    (void)waitUntil([&] { return toasts.texts().size() >= 1 && w.overlay()->routeCount() == 0; });
    const QString expected = dataDir() + QStringLiteral("/downloads/VL1700000000.jpg");
    QFile saved(expected);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("JPEGDATA"));
    // The whole list is compared, so a second toast for the same save would fail here too.
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("图片已保存！")});
    EXPECT_EQ(w.overlay()->routeCount(), 0);

    // Two more saves within the same second keep every earlier file.
    ImageCache::instance().put(*items[1]->url, QByteArray("SECOND"));
    // The clock still gives the same second, so the plain name is taken and this save has to move
    // on to the suffix _1, the next one to _2.
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("previewSave")), Qt::LeftButton);
    (void)waitUntil([&] { return toasts.texts().size() >= 2 && w.overlay()->routeCount() == 0; });
    // Putting other bytes under the same address gives each save its own content, which tells the
    // three files apart below.
    ImageCache::instance().put(*items[1]->url, QByteArray("THIRD"));
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("previewSave")), Qt::LeftButton);
    (void)waitUntil([&] { return toasts.texts().size() >= 3 && w.overlay()->routeCount() == 0; });
    const QDir downloads(dataDir() + QStringLiteral("/downloads"));
    // Sorted by name, the dot comes before the underscore, so the file without a suffix is first.
    EXPECT_EQ(downloads.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("VL1700000000.jpg"), QStringLiteral("VL1700000000_1.jpg"),
                           QStringLiteral("VL1700000000_2.jpg")}));
    // A file that cannot be opened reads as empty, which equals none of the expected contents.
    const auto contentOf = [&](const QString& name) {
        QFile f(downloads.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(contentOf(QStringLiteral("VL1700000000.jpg")), QByteArray("JPEGDATA"));
    EXPECT_EQ(contentOf(QStringLiteral("VL1700000000_1.jpg")), QByteArray("SECOND"));
    EXPECT_EQ(contentOf(QStringLiteral("VL1700000000_2.jpg")), QByteArray("THIRD"));

    // A picture that cannot be had, or a save that fails, is a failure.
    toasts.clear();
    page->setCurrentIndex(0);  // k0: not cached, its host is not reachable here
    // The short limit keeps the wait for the failing download brief. It has to stay until the
    // toast has come, and is put back afterwards because the cache is shared with later cases.
    ImageCache::instance().setTimeoutForTests(500);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("previewSave")), Qt::LeftButton);
    (void)waitUntil([&] { return !toasts.texts().isEmpty(); });
    ImageCache::instance().setTimeoutForTests(30000);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("图片保存失败")});
    toasts.clear();
    // The picture at index 1 is in the cache, so the refused save is the only thing that can fail
    // here. The refusing service stays registered until the next SetUp.
    Platform::registerFileSaving(std::make_shared<RefusingFileSaving>());
    page->setCurrentIndex(1);
    QTest::mouseClick(page->findChild<QPushButton*>(QStringLiteral("previewSave")), Qt::LeftButton);
    (void)waitUntil([&] { return !toasts.texts().isEmpty() && w.overlay()->routeCount() == 0; });
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("图片保存失败")});
    EXPECT_EQ(w.overlay()->routeCount(), 0);
}

// A save whose download ends after its user signed out writes nothing into
// the downloads folder: the picture is the departed user's.
TEST_F(ImagePreviewTest, APictureDownloadedAfterItsUserLeftIsNotSaved) {
    FakeServer server;
    FakeServer::Reply reply;
    reply.body = "PICTURE";
    reply.contentType = "image/jpeg";
    server.reply(QStringLiteral("/receipt.jpg"), reply);
    // Holding the reply keeps the download under way while the user signs out.
    server.holdReplies(QStringLiteral("/receipt.jpg"));
    User a;
    a.id = QStringLiteral("A");
    ASSERT_TRUE(AccountManager::onPreLogin(a, QStringLiteral("t")));
    // The outer optional tells whether the coroutine has finished, the inner one is what
    // savePicture gave: a path, or nothing when no file was written.
    auto saved = std::make_shared<std::optional<std::optional<QString>>>();
    // The address and the result holder come in as parameters, which the coroutine keeps copies
    // of. They stay valid even if a failed ASSERT leaves the test while the download still runs.
    auto saving = [](QString at, std::shared_ptr<std::optional<std::optional<QString>>> out) -> QCoro::Task<> {
        *out = co_await ImagePreviewPage::savePicture(at);
    };
    const auto done = ended(saving(server.baseUrl() + QStringLiteral("receipt.jpg"), saved));
    // The request must have reached the server before the sign-out; otherwise the case would test
    // a save started with no user.
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
    AccountManager::onLogout();
    server.stopHolding(QStringLiteral("/receipt.jpg"));
    server.releaseHeld();
    ASSERT_TRUE(waitUntil(done));
    // Checks first that the save ended at all; only then does an empty inner value mean that it
    // was turned down.
    ASSERT_TRUE(saved->has_value());
    EXPECT_FALSE(**saved);
    // A folder that was never created lists as empty as well, so both outcomes pass.
    EXPECT_TRUE(QDir(dataDir() + QStringLiteral("/downloads")).entryList(QDir::Files).isEmpty());
}

TEST_F(ImagePreviewTest, PermissionAdvicePerPlatform) {
    ToastRecorder toasts;
    KitWindow w(QSize(1000, 700));
    installDialogReactHook();
    for (AppPlatform p : {AppPlatform::Linux, AppPlatform::MacOS, AppPlatform::Windows}) {
        permission_helper::onNoImagePermission(w.home(), p);
        permission_helper::onNoCameraPermission(w.home(), p);
    }
    // Web adds one toast where each desktop platform adds two, so seven are expected: 3 × 2 + 1.
    permission_helper::onNoImagePermission(w.home(), AppPlatform::Web);
    QStringList expected;
    for (int i = 0; i < 3; ++i) expected << QStringLiteral("图片选择失败") << S::of().permission_toast();
    expected << S::of().permission_toast();
    EXPECT_EQ(toasts.texts(), expected);

    permission_helper::onNoCameraPermission(w.home(), AppPlatform::Android);
    // A count of one also shows that none of the calls above left a dialog open; they answered
    // with toasts alone.
    ASSERT_EQ(w.overlay()->routeCount(), 1);
    auto* route = w.overlay()->topRoute();
    EXPECT_EQ(route->findChild<QPushButton*>(QStringLiteral("dialogCancel")), nullptr);
    EXPECT_EQ(route->findChild<QPushButton*>(QStringLiteral("dialogConfirm"))->text(), S::of().common_i_see());
}

// The ending is compared with its case: cover.svg counts as SVG, while cover.SVG is handled as an
// ordinary picture and gets a picture view.
TEST_F(ImagePreviewTest, NetworkImageWrapperTellsSvgByTheExactEnding) {
    NetworkImageWrapper svg(QStringLiteral("https://pub.example.com/cover.svg"), 40, 30);
    EXPECT_TRUE(svg.isSvg());
    EXPECT_EQ(svg.size(), QSize(40, 30));
    NetworkImageWrapper upper(QStringLiteral("https://pub.example.com/cover.SVG"), 40, 30);
    EXPECT_FALSE(upper.isSvg());
    ASSERT_NE(upper.picture(), nullptr);
}

TEST_F(ImagePreviewTest, UploadTipsSheetConfirmsAfterClosing) {
    KitWindow w(QSize(1000, 700));
    int confirmed = 0;
    bool closedFirst = false;
    OverlayRoute* route = showSheet(w.home(), [&](QWidget* ctx) {
        return new UploadImageTipsSheet([&] {
            ++confirmed;
            // Read inside the callback, because only there can one tell whether the sheet had
            // already left the overlay when the confirmation ran.
            closedFirst = w.overlay()->routeCount() == 0;
        }, ctx);
    });
    ASSERT_NE(route, nullptr);
    QCoreApplication::processEvents();
    saveShot(w.window(), QStringLiteral("upload_tips_sheet"));
    QTest::mouseClick(route->findChild<QPushButton*>(QStringLiteral("uploadTipsOk")), Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(closedFirst);

    route = showSheet(w.home(), [&](QWidget* ctx) { return new UploadImageTipsSheet([&] { ++confirmed; }, ctx); });
    QTest::mouseClick(route->findChild<QPushButton*>(QStringLiteral("uploadTipsCancel")), Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    // Still 1 from the first sheet: cancelling closes without confirming.
    EXPECT_EQ(confirmed, 1);
}

// A box of a picture (the home's cover, a picture's cell) is drawn again at
// every change around it. Qt's painter scales the picture, clips it to the
// rounded corners and lays the tint by handing the rows of each fill to its
// thread pool and sleeping until they are done: on a busy machine, tens of
// milliseconds each time. Once the box is drawn beside the UI thread, its
// drawing is copied as it is, on the UI thread alone, and looks the same.
TEST_F(ImagePreviewTest, APictureBoxIsCopiedWithoutWaitingForQtsThreadPool) {
    // Cover scales by the larger of 800/4000 and 300/3000, so 0.2, giving 800 × 600. Only the
    // height is cropped, and the seam between red and blue stays at x = 400.
    const QImage picture = test_pictures::halves(4000, 3000, QColor(200, 40, 40), QColor(40, 40, 200));
    const QString path = dataDir() + QStringLiteral("/cover.png");
    ASSERT_TRUE(picture.save(path));
    PictureView view(PictureView::Fit::Cover);
    view.setCornerRadius(12);
    view.setBackground(QColor(230, 230, 230));
    view.setOverlay(QColor(0, 0, 0, 0x40));
    view.resize(800, 300);
    view.showFile(path);
    ASSERT_TRUE(waitUntil([&] { return view.state() == PictureView::State::Loaded; }, 30000));
    const QImage first = view.grab().toImage();
    // Each grab draws the box once. The copy gets ready beside the UI thread, so the box is drawn
    // again until a drawing reports that it used the copy.
    ASSERT_TRUE(waitUntil(
        [&] {
            view.grab();
            return view.drewItsCopy();
        },
        30000));
    bool waited = false;
    // With Qt's pool held, a drawing that needs one of its threads cannot finish by itself, and
    // the helper reports that through waited.
    const QImage copied = grabWithQtsPoolHeld(&view, &waited);
    EXPECT_FALSE(waited) << "the drawing waited for Qt's pool";
    EXPECT_TRUE(view.drewItsCopy());
    // The points are the middle of each half, a corner pixel outside the 12-pixel rounding, and
    // the seam near the top edge.
    for (const QPoint at : {QPoint(200, 150), QPoint(600, 150), QPoint(1, 1), QPoint(400, 2)}) {
        const QColor a = first.pixelColor(at), b = copied.pixelColor(at);
        // The three channel differences are added up, and a total of 6 leaves room for rounding
        // between the two ways of drawing.
        EXPECT_LE(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()), 6)
            << "at " << at.x() << "," << at.y();
    }
    // The tint has alpha 64 of 255, about a quarter black, so a channel of 200 falls to about 150.
    // The limit of 120 proves that the picture is there, not merely that both drawings agree.
    EXPECT_GT(copied.pixelColor(200, 150).red(), 120);
    EXPECT_GT(copied.pixelColor(600, 150).blue(), 120);
}

}  // namespace
