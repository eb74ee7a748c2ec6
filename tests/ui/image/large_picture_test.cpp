// Camera-sized pictures on the bill-picture panel: everything within the
// pixel budget joins the bill, uploads and shows, while the screen keeps
// answering; a picture that cannot be prepared shows as failed and leaves.
#include "image_test_support.h"

#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/image/ImageItemWidget.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/image/ImagePreviewPage.h"
#include "ui/image/PictureView.h"

#include <QBuffer>
#include <QCoroTimer>
#include <QImageReader>
#include <QTest>
#include <chrono>

namespace {

// The token comes from the network: the panel shows its cells before any
// upload task runs.
QCoro::Task<std::optional<QString>> giveToken() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    co_return QStringLiteral("tok-1");
}

class LargePictureTest : public PanelUploadTest {
protected:
    void SetUp() override {
        PanelUploadTest::SetUp();
        imageUploadProcessor().setTokenRequester([](QString, int) { return giveToken(); });
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dataDir() + QLatin1Char('/') + name;
        EXPECT_TRUE(test_pictures::writeFile(path, bytes));
        return path;
    }

    // The sizes the uploaded files' headers give, in the order they came.
    std::vector<QSize> uploadedSizes() const {
        std::vector<QSize> sizes;
        for (const auto& request : server.requestsTo(QStringLiteral("/"))) {
            QBuffer file;
            file.setData(request.part(QStringLiteral("file"))->data);
            file.open(QIODevice::ReadOnly);
            QImageReader reader(&file);
            EXPECT_EQ(reader.format(), QByteArray("jpeg"));
            sizes.push_back(reader.size());
        }
        return sizes;
    }
};

TEST_F(LargePictureTest, CameraSizedPicturesJoinUploadAndShowWhileTheScreenKeepsAnswering) {
    // A 36-megapixel camera photo and a picture of exactly the budget.
    const QString photo = write(QStringLiteral("camera.jpg"), test_pictures::flatJpeg(7360, 4912, QColor(200, 90, 40)));
    const QString scan = write(QStringLiteral("scan.png"), test_pictures::flatPng(8000, 5000, QColor(40, 120, 200)));
    ToastRecorder toasts;
    KitWindow w(QSize(1200, 700));
    auto* panel = makePanel(w);
    ASSERT_NE(gallery(panel), nullptr);

    pickAnswer = QStringList{photo, scan};
    LongestTurn turns;
    QTest::mouseClick(gallery(panel), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel->count() == 2; }));
    EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(u'|').toStdString();

    const auto ended = [&] {
        for (const auto& item : panel->items())
            if (item->status < FileItem::STATUS_FAILED) return false;
        return true;
    };
    ASSERT_TRUE(waitUntil(ended, kUploadTimeoutMs));
    for (const auto& item : panel->items()) EXPECT_EQ(item->status, FileItem::STATUS_UPLOADED);
    ASSERT_TRUE(panel->isImagePrepared());
    ASSERT_TRUE(panel->getImageKeys().has_value());
    EXPECT_EQ(panel->getImageKeys()->size(), 2);
    // Re-encoded at the picked size, nothing scaled away.
    std::vector<QSize> sizes = uploadedSizes();
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (std::vector<QSize>{QSize(7360, 4912), QSize(8000, 5000)}));

    // Each cell shows its picture (from the picture cache once uploaded).
    for (const auto& item : panel->items()) {
        ImageItemWidget* cell = panel->cellOf(item);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(waitUntil([&] { return cell->picture()->state() == PictureView::State::Loaded; }));
        EXPECT_FALSE(cell->isBusy());
    }

    // The full view of the picture of the budget's size shows it.
    QTest::mouseClick(panel->cellOf(panel->items()[1]), Qt::LeftButton);
    auto* preview = qobject_cast<ImagePreviewPage*>(w.navigator()->currentPage());
    ASSERT_NE(preview, nullptr);
    PictureView* full = preview->pictureAt(1);
    ASSERT_TRUE(waitUntil([&] { return full->state() == PictureView::State::Loaded; }, kUploadTimeoutMs));
    EXPECT_FALSE(full->image().isNull());


    EXPECT_TRUE(keptAnswering(turns)) << "a decode held the UI thread";
}

TEST_F(LargePictureTest, APictureThatCannotBePreparedShowsAsFailedAndCanBeRemoved) {
    // Its header is whole, so the panel takes it; its pixels end halfway.
    const QString cut = write(QStringLiteral("cut.png"), test_pictures::truncatedPng());
    KitWindow w(QSize(1200, 700));
    auto* panel = makePanel(w);
    pickAnswer = QStringList{cut};
    LongestTurn turns;
    QTest::mouseClick(gallery(panel), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel->count() == 1; }));
    const FileItemPtr item = panel->items()[0];
    ASSERT_TRUE(waitUntil([&] { return item->status == FileItem::STATUS_FAILED; }, kUploadTimeoutMs));

    ImageItemWidget* cell = panel->cellOf(item);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(waitUntil([&] { return cell->picture()->text() == QStringLiteral("错误"); }))
        << "the cell shows \"" << cell->picture()->text().toStdString() << "\"";
    EXPECT_FALSE(cell->isBusy());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/")).empty()) << "nothing is sent";
    EXPECT_FALSE(panel->isImagePrepared());
    screen_check::keep(screen_check::shot(w.window()), QStringLiteral("images"), QStringLiteral("panel_failed_picture"));

    auto* remove = cell->findChild<QPushButton*>(QStringLiteral("imageItemRemove"));
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel->count() == 0; }));
    EXPECT_TRUE(panel->isImagePrepared());
    EXPECT_TRUE(keptAnswering(turns)) << "a decode held the UI thread";
}

}  // namespace
