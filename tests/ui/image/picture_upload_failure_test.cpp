// Bill pictures whose upload does not go as planned, with the token asked
// of the fake server through the request layer: an answer that cannot be
// read ends in a failed cell with a retry, and a picture removed while it
// waits for its token is never sent.
#include "image_test_support.h"

#include "support/KitWindow.h"
#include "ui/image/ImageItemWidget.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/image/PictureView.h"
#include "utils/upload/ObjectStorageClient.h"

#include <QPushButton>
#include <QTest>

namespace {

const QString kTokenPath = QStringLiteral("/common/uploadtoken");
const QString kStoragePath = QStringLiteral("/");

class PictureUploadFailureTest : public PanelUploadTest {
protected:
    // Picks the files through the gallery cell; true once the panel holds
    // `count` pictures.
    bool pick(ImagePanelWidget* panel, const QStringList& files, int count) {
        pickAnswer = files;
        QWidget* cell = gallery(panel);
        if (!cell) return false;
        QTest::mouseClick(cell, Qt::LeftButton);
        return waitUntil([&] { return panel->count() == count; });
    }

    static QPushButton* shownButton(QWidget* cell, const char* name) {
        if (!cell) return nullptr;
        auto* button = cell->findChild<QPushButton*>(QString::fromLatin1(name));
        return button && button->isVisibleTo(cell) ? button : nullptr;
    }
};

TEST_F(PictureUploadFailureTest, AnUnreadableTokenAnswerFailsTheCellAndItsRetryUploads) {
    ToastRecorder toasts;
    FakeServer::Reply garbled;
    garbled.body = "<html><body>502 Bad Gateway</body></html>";
    garbled.contentType = "text/html";
    server.reply(kTokenPath, garbled);
    KitWindow w(QSize(1200, 700));
    auto* panel = makePanel(w);
    ASSERT_TRUE(pick(panel, {writePictureFile(dataDir(), 0)}, 1));
    const FileItemPtr item = panel->items()[0];

    // The cell stops turning: it says the picture failed and offers a retry.
    ASSERT_TRUE(waitUntil([&] { return shownButton(panel->cellOf(item), "imageItemRetry") != nullptr; }))
        << "status " << item->status;
    ImageItemWidget* cell = panel->cellOf(item);
    EXPECT_EQ(item->status, FileItem::STATUS_FAILED);
    EXPECT_FALSE(cell->isBusy());
    EXPECT_EQ(cell->picture()->text(), QStringLiteral("错误"));
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("图片上传失败，请稍后重试"))) << toasts.texts().join(u'|').toStdString();
    EXPECT_FALSE(panel->isImagePrepared());
    EXPECT_TRUE(server.requestsTo(kStoragePath).empty());
    saveShot(w.window(), QStringLiteral("panel_token_failed"));

    // The server reads well again: the retry asks for a token and uploads.
    const size_t asked = server.requestsTo(kTokenPath).size();
    server.replyJson(kTokenPath, Json{{"ec", 200}, {"data", {{"v", "tok-1"}}}});
    QTest::mouseClick(shownButton(cell, "imageItemRetry"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return item->status == FileItem::STATUS_UPLOADED; }, kUploadTimeoutMs))
        << "status " << item->status;
    EXPECT_GT(server.requestsTo(kTokenPath).size(), asked);
    EXPECT_EQ(server.requestsTo(kStoragePath).size(), 1u);
    EXPECT_TRUE(panel->isImagePrepared());
    EXPECT_EQ(panel->getImageKeys(), QStringList{item->fileKey.value_or(QString())});
    ASSERT_TRUE(waitUntil([&] { return panel->cellOf(item) && !panel->cellOf(item)->isBusy(); }));
    EXPECT_EQ(shownButton(panel->cellOf(item), "imageItemRetry"), nullptr);
}

// The storage service's answer to every upload.
std::function<FakeServer::Reply(const FakeServer::Request&)> answer(int status, const char* body) {
    return [status, body](const FakeServer::Request&) {
        FakeServer::Reply reply;
        reply.status = status;
        reply.body = body;
        return reply;
    };
}

// A transfer that fails says why as it fails (the cell reads only 错误),
// not first when the bill is saved.
TEST_F(PictureUploadFailureTest, AFailedTransferSaysWhyAtOnce) {
    const struct {
        const char* what;
        std::function<void(FakeServer&)> storage;
        bool unreachable;
        QString told;
    } cases[] = {
        {"refused with 403", [](FakeServer& s) { s.replyWith(kStoragePath, answer(403, R"({"error":"forbidden"})")); },
         false, QStringLiteral("图片服务器拒绝了这张图片，请移除后重新添加")},
        {"an answer without the key", [](FakeServer& s) { s.replyWith(kStoragePath, answer(200, R"({"key":"x"})")); },
         false, QStringLiteral("图片服务器拒绝了这张图片，请移除后重新添加")},
        {"no storage service", [](FakeServer&) {}, true,
         QStringLiteral("图片上传失败：无法连接图片服务器，请移除后重新添加")},
    };
    server.replyJson(kTokenPath, Json{{"ec", 200}, {"data", {{"v", "tok-1"}}}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.storage(server);
        // A port nothing listens on: the connection is refused at once.
        if (c.unreachable) ObjectStorageClient::instance().setUploadHostForTests(QStringLiteral("http://127.0.0.1:1/"));
        ToastRecorder toasts;
        KitWindow w(QSize(1200, 700));
        auto* panel = makePanel(w);
        ASSERT_TRUE(pick(panel, {writePictureFile(dataDir(), 0)}, 1));
        const FileItemPtr item = panel->items()[0];
        ASSERT_TRUE(waitUntil([&] { return item->status == FileItem::STATUS_FAILED; }, kUploadTimeoutMs))
            << "status " << item->status;
        EXPECT_TRUE(waitUntil([&] { return toasts.texts().contains(c.told); }))
            << toasts.texts().join(u'|').toStdString();
        EXPECT_EQ(panel->cellOf(item)->picture()->text(), QStringLiteral("错误"));
        ObjectStorageClient::instance().setUploadHostForTests(server.baseUrl());
    }
}

TEST_F(PictureUploadFailureTest, APictureRemovedWhileItWaitsForItsTokenIsNeverSent) {
    server.replyJson(kTokenPath, Json{{"ec", 200}, {"data", {{"v", "tok-1"}}}});
    server.holdReplies(kTokenPath);
    KitWindow w(QSize(1200, 700));
    auto* panel = makePanel(w);
    ASSERT_TRUE(pick(panel, {writePictureFile(dataDir(), 0), writePictureFile(dataDir(), 1)}, 2));
    ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; })) << "the token is on its way";
    const FileItemPtr removed = panel->items()[0];
    const FileItemPtr kept = panel->items()[1];

    QPushButton* remove = shownButton(panel->cellOf(removed), "imageItemRemove");
    ASSERT_NE(remove, nullptr);
    QTest::mouseClick(remove, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel->count() == 1; }));

    server.releaseHeld();
    ASSERT_TRUE(waitUntil(
        [&] { return kept->status == FileItem::STATUS_UPLOADED && imageUploadProcessor().queueSize() == 0; },
        kUploadTimeoutMs));
    EXPECT_EQ(server.requestsTo(kStoragePath).size(), 1u) << "only the kept picture is sent";
    EXPECT_NE(removed->status, FileItem::STATUS_UPLOADED);
    EXPECT_EQ(panel->getImageKeys(), QStringList{kept->fileKey.value_or(QString())});
}

}  // namespace
