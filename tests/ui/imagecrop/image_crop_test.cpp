#include "support/HeldQtPool.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/imagecrop/ImageCropPage.h"
#include "support/ScreenCheck.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QTest>

namespace {

class ImageCropTest : public AppTestBase {
protected:
    QString writePicture(QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 160, 90));
        const QString path = dataDir() + QStringLiteral("/photo.png");
        EXPECT_TRUE(image.save(path));
        return path;
    }
};

TEST_F(ImageCropTest, SampleBoundsFollowTheScale) {
    EXPECT_EQ(ImageCropPage::sampleBounds(720, 720, 0.5), QSize(1440, 1440));
    EXPECT_EQ(ImageCropPage::sampleBounds(720, 405, 1), QSize(720, 405));
    EXPECT_EQ(ImageCropPage::sampleBounds(5, 3, 2), QSize(3, 2));  // 2.5 and 1.5 round away from zero
}

TEST_F(ImageCropTest, CropFileSamplesDownThenCutsTheArea) {
    const QString path = writePicture(QSize(4000, 3000));
    const auto out = ImageCropPage::cropFile(path, QRectF(0.25, 0, 0.5, 1), QSize(1440, 1440));
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(QImageReader(*out).size(), QSize(720, 1080));  // 1440 × 1080 sample, middle half
    EXPECT_FALSE(ImageCropPage::cropFile(path, QRectF(), QSize(100, 100)).has_value());
    EXPECT_FALSE(ImageCropPage::cropFile(dataDir() + QStringLiteral("/none.png"), QRectF(0, 0, 1, 1), QSize(9, 9)));
    QFile::remove(*out);
}

TEST_F(ImageCropTest, CancelGivesNothingAndACropGivesTheFramedPart) {
    KitWindow w(QSize(900, 700));
    std::vector<std::optional<QString>> results;
    auto* cancelled = new ImageCropPage(writePicture(QSize(800, 600)), 720, 720,
                                        [&](std::optional<QString> f) { results.push_back(f); });
    gotoPage(w.home(), cancelled);
    ASSERT_TRUE(waitUntil([&] { return w.navigator()->currentPage() == cancelled; }));
    auto* cancel = cancelled->findChild<QPushButton*>(QStringLiteral("cropCancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].has_value());
    EXPECT_TRUE(waitUntil([&] { return w.navigator()->depth() == 1; }));

    auto* page = new ImageCropPage(writePicture(QSize(1600, 1200)), 720, 720,
                                   [&](std::optional<QString> f) { results.push_back(f); });
    gotoPage(w.home(), page);
    ASSERT_TRUE(waitUntil([&] { return w.navigator()->currentPage() == page; }));
    EXPECT_TRUE(waitForLayout());
    ASSERT_TRUE(waitUntil([&] { return !page->cropView()->isLoading(); }));
    page->cropView()->setZoom(2);
    screen_check::keep(screen_check::shot(w.window()), QStringLiteral("images"), QStringLiteral("crop_page"));
    auto* save = page->findChild<QPushButton*>(QStringLiteral("cropSave"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return results.size() >= 2; }));
    ASSERT_EQ(results.size(), 2u);
    ASSERT_TRUE(results[1].has_value());
    const QSize out = QImageReader(*results[1]).size();
    EXPECT_EQ(out.width(), out.height());  // the frame's square
    // The frame covers 3/8 of the picture's width at zoom 2; the file is
    // smaller than the sample bounds, so it is cut at its own size.
    EXPECT_EQ(out.width(), 600);
    QFile::remove(*results[1]);
}

// A file the page cannot show (gone since it was picked, no picture, too
// large, damaged) leaves the page with its reason: no empty frame stays
// whose save could only repeat it.
TEST_F(ImageCropTest, AFileThatCannotBeShownLeavesThePageWithItsReason) {
    struct Case {
        const char* name;
        std::optional<QByteArray> bytes;  // nothing: no file at all
        const char* told;
    };
    const Case cases[] = {
        {"gone", std::nullopt, "这个文件不是图片，无法添加"},
        {"not a picture", "<!DOCTYPE html><html><body>hello</body></html>", "这个文件不是图片，无法添加"},
        {"too large", test_pictures::pngClaiming(24000, 24000), "图片太大，无法添加"},
        {"damaged", test_pictures::truncatedPng(), "图片已损坏，无法打开"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dataDir() + QStringLiteral("/picked.png");
        QFile::remove(path);
        if (c.bytes) {
            ASSERT_TRUE(test_pictures::writeFile(path, *c.bytes));
        }
        ToastRecorder toasts;
        KitWindow w(QSize(900, 700));
        std::vector<std::optional<QString>> results;
        QPointer<ImageCropPage> page =
            new ImageCropPage(path, 720, 720, [&](std::optional<QString> f) { results.push_back(f); });
        gotoPage(w.home(), page);
        ASSERT_TRUE(waitUntil([&] { return !results.empty(); })) << "the page gives up";
        EXPECT_EQ(results.size(), 1u);
        EXPECT_FALSE(results[0].has_value()) << "nothing to take, as after a cancel";
        EXPECT_EQ(toasts.texts(), QStringList{QString::fromUtf8(c.told)});
        EXPECT_TRUE(waitUntil([&] { return w.navigator()->depth() == 1 && !page; })) << "the page is gone";
    }
}

// The decode of a file that cannot be shown may end before the page is
// placed: on a loaded machine the worker finished while the page was still
// being built. The page leaves as soon as it shows, with its reason, rather
// than staying as an empty frame that not even a cancel closes.
TEST_F(ImageCropTest, AFileRefusedBeforeThePageIsPlacedLeavesOnceItShows) {
    const QString path = dataDir() + QStringLiteral("/picked.png");
    ASSERT_TRUE(test_pictures::writeFile(path, "<!DOCTYPE html><html><body>hello</body></html>"));
    ToastRecorder toasts;
    KitWindow w(QSize(900, 700));
    std::vector<std::optional<QString>> results;
    QPointer<ImageCropPage> page =
        new ImageCropPage(path, 720, 720, [&](std::optional<QString> f) { results.push_back(f); });
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); })) << "the page gives up";
    gotoPage(w.home(), page);
    EXPECT_TRUE(waitUntil([&] { return w.navigator()->depth() == 1 && !page; })) << "the page is gone";
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].has_value());
    EXPECT_EQ(toasts.texts(), QStringList{QString::fromUtf8("这个文件不是图片，无法添加")});
}

// A picture of the budget's size: the page opens at once and shows the
// picture when it is decoded; the cut is made beside the screen too.
TEST_F(ImageCropTest, ALargePictureOpensAndCropsWhileTheScreenKeepsAnswering) {
    const QString path = dataDir() + QStringLiteral("/scan.png");
    ASSERT_TRUE(test_pictures::writeFile(path, test_pictures::flatPng(8000, 5000, QColor(40, 160, 90))));
    KitWindow w(QSize(900, 700));
    std::vector<std::optional<QString>> results;
    LongestTurn turns;
    auto* page = new ImageCropPage(path, 720, 720, [&](std::optional<QString> f) { results.push_back(f); });
    gotoPage(w.home(), page);
    screen_check::keep(screen_check::shot(w.window()), QStringLiteral("images"), QStringLiteral("crop_page_loading"));
    ASSERT_TRUE(waitUntil([&] { return !page->cropView()->area().isEmpty(); }, 60000)) << "the picture never showed";
    auto* save = page->findChild<QPushButton*>(QStringLiteral("cropSave"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !results.empty(); }, 60000));
    ASSERT_TRUE(results[0].has_value());
    const QSize out = QImageReader(*results[0]).size();
    EXPECT_EQ(out.width(), out.height());
    EXPECT_LE(out.width(), 720);
    EXPECT_TRUE(keptAnswering(turns)) << "a decode held the UI thread";
    QFile::remove(*results[0]);
}

// The picture is dragged and zoomed under the frame, drawn again at every
// move. Drawn scaled by Qt's painter, and the shade around the frame filled
// as a shape, each drawing handed its rows to Qt's thread pool and slept
// until that pool's threads had done them: on a busy machine, tens of
// milliseconds at every move. The view draws the picture's copy made at the
// size shown and a shade written pixel by pixel, on the UI thread alone.
TEST_F(ImageCropTest, TheCropViewDrawsWithoutWaitingForQtsThreadPool) {
    const QImage picture = test_pictures::halves(4096, 2560, QColor(200, 40, 40), QColor(40, 40, 200));
    CropView view(picture, 1.0);
    view.resize(600, 700);
    // The frame: 568 px square at (16, 42); the picture covers it, 909 px wide.
    ASSERT_TRUE(waitUntil(
        [&] {
            view.grab();
            return view.drewPictureAtItsSize();
        },
        30000))
        << "the picture's copy at its size never came";
    bool waited = false;
    const QImage shot = grabWithQtsPoolHeld(&view, &waited);
    EXPECT_FALSE(waited) << "the drawing waited for Qt's pool";
    EXPECT_TRUE(view.drewPictureAtItsSize());
    const QColor left = shot.pixelColor(150, 326), right = shot.pixelColor(450, 326);
    EXPECT_GT(left.red(), 150);
    EXPECT_LT(left.blue(), 100);
    EXPECT_GT(right.blue(), 150);
    EXPECT_LT(right.red(), 100);
    const QColor shaded = shot.pixelColor(8, 326);
    EXPECT_LT(shaded.red(), 120) << "outside the frame the picture is darkened";
    EXPECT_GT(shaded.red(), 40);
    EXPECT_EQ(shot.pixelColor(15, 326), QColor(Qt::white)) << "the frame is outlined";
}

}  // namespace
