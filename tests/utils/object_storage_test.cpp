/*
 * Runs the picture pipeline against a fake storage server and checks each stage. A picked file is
 * re-encoded as JPEG, posted with a token and a key, and the bytes sent are then found in the
 * picture cache under the bill's image address. The upload processor, the cache and the storage
 * client are shared by the whole process, so the fixture points them at the test's own folder and
 * server and undoes this afterwards. Uploads end asynchronously, so a test reads an item's result
 * after waiting for its end. The pixel budget tests call the decoder directly and use no server.
 */
#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "ui/image/PictureView.h"
#include "utils/image/ImageBounds.h"
#include "utils/image/ImageCache.h"
#include "support/TestPictures.h"
#include "utils/upload/FileUploadProcessor.h"
#include "utils/upload/ObjectStorageClient.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>

namespace {

// The token is a by-value parameter, so it is kept in the coroutine's own frame and does not
// depend on the requester that made the call. The answer comes without suspending.
QCoro::Task<std::optional<QString>> giveToken(QString token) { co_return token; }

// Uploads run against the fake storage on loopback; pictures are cached in
// the test's own folder.
class ObjectStorageTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        // These objects outlive a single test, so what an earlier test left in them is cleared
        // before this test's hooks go in.
        AccountManager::resetForTests();
        imageUploadProcessor().resetForTests();
        imageUploadProcessor().setTokenRequester([](QString, int) { return giveToken(QStringLiteral("tok-1")); });
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
        ObjectStorageClient::instance().setUploadHostForTests(server.baseUrl());
        server.acceptUploads();
    }
    // The overrides are taken back while the server still exists: it is a member of the fixture,
    // destroyed after this method has returned. The base class goes last, mirroring the set-up.
    void TearDown() override {
        imageUploadProcessor().resetForTests();
        ImageCache::instance().setRootForTests(std::nullopt);
        ObjectStorageClient::instance().setUploadHostForTests(std::nullopt);
        AppTestBase::TearDown();
    }

    // Writes a 40 x 30 picture of one colour, half transparent on request. The name follows the
    // format ("PNG" gives picked.png), so a second call with the same format overwrites the first
    // file. A failed save is reported with EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    QString writePicture(const char* format, bool alpha = false) {
        QImage image(40, 30, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        image.fill(alpha ? QColor(255, 0, 0, 128) : QColor(30, 120, 200));
        const QString path = dataDir() + QStringLiteral("/picked.") + QString::fromLatin1(format).toLower();
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    // Adds the item, waits until its task has ended, and gives the path
    // the item had when its end was reported (the temporary file).
    QString uploadAndWait(const FileItemPtr& item) {
        // The callback shares ownership of both results, so it writes to live memory even if it is
        // still held somewhere after this function has returned.
        auto finalPath = std::make_shared<QString>();
        auto ended = std::make_shared<bool>(false);
        auto cb = std::make_shared<const std::function<void(const FileItemPtr&)>>(
            [finalPath, ended](const FileItemPtr& it) {
                // Progress reports carry a status below STATUS_FAILED and are skipped. Failed and
                // uploaded both count as an end. The path has to be copied here, since the item no
                // longer has one once its task is over.
                if (it->status < FileItem::STATUS_FAILED) return;
                *finalPath = it->path.value_or(QString());
                *ended = true;
            });
        // Registered before the item is added, so that even an upload that ends at once is
        // reported to it.
        imageUploadProcessor().addCallback(cb);
        imageUploadProcessor().addUploadFiles({item});
        // Generous for a loaded machine: an upload still running at tear-down
        // would outlive the fake storage.
        (void)waitUntil([ended] { return imageUploadProcessor().queueSize() == 0 && *ended; }, 30000);
        // The wait's own result is dropped because these two checks tell which half is missing:
        // the queue not empty, or the end not reported. Neither stops the function, so the
        // callback is removed in either case.
        EXPECT_EQ(imageUploadProcessor().queueSize(), 0) << "the upload did not end";
        EXPECT_TRUE(*ended) << "its end was not reported";
        imageUploadProcessor().removeCallback(cb);
        return *finalPath;
    }

    FakeServer server;
};

TEST_F(ObjectStorageTest, PickedJpegAndPngAreUploadedAsQuality80JpegUnderARandomKeyAndServedFromTheCache) {
    for (const char* format : {"JPG", "PNG"}) {
        SCOPED_TRACE(format);
        // The count of exactly one request below is per format, so the JPG round's request must
        // not be left for the PNG round.
        server.clearRequests();
        const QString picked = writePicture(format);
        QFile original(picked);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        // The expected bytes come from running the same re-encoding on the same input, so the
        // comparison below relies on equal input giving equal output.
        const QByteArray expected = ImageFileProcess::reencodeForDesktop(original.readAll()).jpeg;

        auto item = FileItem::local(picked);
        const QString temp = uploadAndWait(item);

        ASSERT_EQ(item->status, FileItem::STATUS_UPLOADED);
        ASSERT_TRUE(item->fileKey.has_value());
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(*item->fileKey).hasMatch());
        const auto requests = server.requestsTo(QStringLiteral("/"));
        ASSERT_EQ(requests.size(), 1u);
        const auto& req = requests[0];
        EXPECT_EQ(req.method, QStringLiteral("POST"));
        // The order is checked as well as the content: both text fields come before the file's
        // data.
        ASSERT_EQ(req.parts.size(), 3u);
        EXPECT_EQ(req.parts[0].name, QStringLiteral("token"));
        EXPECT_EQ(req.parts[1].name, QStringLiteral("key"));
        EXPECT_EQ(req.parts[2].name, QStringLiteral("file"));
        EXPECT_EQ(req.field(QStringLiteral("token")), QStringLiteral("tok-1"));
        EXPECT_EQ(req.field(QStringLiteral("key")), *item->fileKey);
        const QByteArray sent = req.part(QStringLiteral("file"))->data;
        EXPECT_EQ(sent, expected);
        QBuffer sentBuffer;
        sentBuffer.setData(sent);
        // The buffer carries no file name, so the format is recognised from the bytes themselves.
        // The reader opens the closed buffer on its own.
        EXPECT_EQ(QImageReader(&sentBuffer).format(), QByteArray("jpeg"));

        // The temporary file lived in our cache folder and is gone; the
        // picked file stays.
        EXPECT_TRUE(temp.endsWith(QStringLiteral("_vltmp.jpg")));
        EXPECT_NE(temp, picked);
        EXPECT_FALSE(QFile::exists(temp));
        EXPECT_TRUE(QFile::exists(picked));
        EXPECT_FALSE(item->path.has_value());

        const QString full = Bill::getImageUrls(item->fileKey, false);
        EXPECT_TRUE(full.endsWith(*item->fileKey + QStringLiteral("!webporigin")));
        EXPECT_EQ(ImageCache::instance().get(full), std::optional<QByteArray>(sent));
        // The two forms of the address are separate cache entries, and an upload fills just the
        // one asked for with false.
        EXPECT_FALSE(ImageCache::instance().contains(Bill::getImageUrls(item->fileKey, true)));
        const auto fetched = runTask(ImageCache::instance().fetch(full));  // no download: the host is not ours
        ASSERT_TRUE(fetched && fetched->bytes);
        EXPECT_EQ(*fetched->bytes, sent);
    }
}

TEST_F(ObjectStorageTest, ReencodingFlattensTransparencyAndDropsMetadata) {
    QFile png(writePicture("PNG", true));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    QImage out = QImage::fromData(ImageFileProcess::reencodeForDesktop(png.readAll()).jpeg, "JPG");
    ASSERT_FALSE(out.isNull());
    EXPECT_EQ(out.size(), QSize(40, 30));  // no resizing
    // Alpha 128 over white leaves green at about 255 - 128 = 127, over black at 0. The threshold
    // of 100 tells them apart and leaves room for JPEG's rounding.
    EXPECT_GT(QColor(out.pixel(5, 5)).green(), 100);  // red at half opacity on white, not on black

    // A photo's comment and its EXIF block (where a camera keeps the place it
    // was taken) never leave the machine.
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(90, 140, 40));
    photo.setText(QStringLiteral("Description"), QStringLiteral("home-address-comment"));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(photo.save(&buffer, "JPG"));
    // Proves that the comment really is in the input; otherwise its absence from the output would
    // show nothing.
    ASSERT_TRUE(jpeg.contains("home-address-comment"));
    // The explicit length keeps the two zero bytes, at which a plain C string would end.
    const QByteArray exifBody = QByteArray("Exif\0\0", 6) + "GPS-52.5200N-13.4050E";
    QByteArray app1("\xFF\xE1", 2);
    // A JPEG segment's length is big-endian and counts its own two bytes but not the marker. Here
    // the body has 6 + 21 = 27 bytes, so 29 is written as 0x00 0x1D.
    app1.append(char((exifBody.size() + 2) >> 8)).append(char((exifBody.size() + 2) & 0xFF)).append(exifBody);
    jpeg.insert(2, app1);  // right after the start-of-image marker
    const ImageFileProcess::Prepared prepared = ImageFileProcess::reencodeForDesktop(jpeg);
    ASSERT_EQ(prepared.verdict, image_bounds::Verdict::Ok);
    // The right size shows that the input with the inserted block was still decoded, so the
    // missing texts below are not due to an empty result.
    EXPECT_EQ(QImage::fromData(prepared.jpeg).size(), QSize(64, 48));
    EXPECT_FALSE(prepared.jpeg.contains("home-address-comment"));
    EXPECT_FALSE(prepared.jpeg.contains("GPS-52"));
    EXPECT_FALSE(prepared.jpeg.contains("Exif"));
}

TEST_F(ObjectStorageTest, WhatIsNoPictureOrTooLargeIsNeverUploaded) {
    struct Case {
        const char* name;
        QByteArray bytes;
        image_bounds::Verdict verdict;
    };
    // Entries that contain zero bytes give their length explicitly. 65536 x 32768 is
    // 2,147,483,648, one more than a signed 32-bit integer holds, so a pixel count kept in one
    // would overflow. The JPEG would still have 7500 x 7500 = 56,250,000 pixels at an eighth a
    // side, above the 40,000,000 accepted by default.
    const Case cases[] = {
        {"random bytes", QByteArray("\x13\x8f\xa2\x00\x7e\x41\x99\xfe\x02\x55", 10), image_bounds::Verdict::NotAPicture},
        {"html", "<!DOCTYPE html><html><body>not a picture</body></html>", image_bounds::Verdict::NotAPicture},
        {"zip", QByteArray("PK\x03\x04\x14\x00\x00\x00\x08\x00", 10) + QByteArray(200, 'z'),
         image_bounds::Verdict::NotAPicture},
        {"svg text", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"10\" height=\"10\"/></svg>",
         image_bounds::Verdict::NotAPicture},
        {"png claiming 2^31 pixels", test_pictures::pngClaiming(65536, 32768), image_bounds::Verdict::TooLarge},
        {"png of 24000 x 24000", test_pictures::pngClaiming(24000, 24000), image_bounds::Verdict::TooLarge},
        {"jpeg claiming 60000 x 60000", test_pictures::jpegClaiming(60000, 60000), image_bounds::Verdict::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageFileProcess::reencodeForDesktop(c.bytes).verdict, c.verdict);
        // Picked anyway (named like a picture), the upload fails and sends nothing.
        server.clearRequests();
        const QString path = dataDir() + QStringLiteral("/picked.png");
        QFile file(path);
        // Each round reuses the same path, so the file is truncated: a short case must not keep
        // the tail of a longer one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        auto item = FileItem::local(path);
        uploadAndWait(item);
        EXPECT_EQ(item->status, FileItem::STATUS_FAILED);
        // The server accepts uploads by default, so an empty request list shows that the item
        // failed before anything was sent.
        EXPECT_TRUE(server.requestsTo(QStringLiteral("/")).empty());
    }
}

TEST_F(ObjectStorageTest, PicturesBeyondTheBudgetShrinkWhileDecodingOrAreRefused) {
    // A budget of 10,000 pixels stands in for the real one: a 400 x 300
    // JPEG shrinks to a quarter a side while decoding; a PNG cannot.
    const QString jpegPath = writePicture("JPG");
    QImage big(400, 300, QImage::Format_RGB32);
    big.fill(QColor(10, 200, 90));
    QByteArray jpeg, png;
    QBuffer jb(&jpeg), pb(&png);
    ASSERT_TRUE(jb.open(QIODevice::WriteOnly) && big.save(&jb, "JPG"));
    ASSERT_TRUE(pb.open(QIODevice::WriteOnly) && big.save(&pb, "PNG"));
    // The full picture has 120,000 pixels and half a side still leaves 200 x 150 = 30,000. A
    // quarter gives 100 x 75 = 7,500, the first halving that fits 10,000.
    const image_bounds::Decoded shrunk = image_bounds::decodeBytes(jpeg, {}, 10000);
    ASSERT_EQ(shrunk.verdict, image_bounds::Verdict::Ok);
    EXPECT_EQ(shrunk.image.size(), QSize(100, 75));
    EXPECT_EQ(image_bounds::decodeBytes(png, {}, 10000).verdict, image_bounds::Verdict::TooLarge);
    // Within the budget, a thumbnail is decoded at the size it is shown.
    EXPECT_EQ(image_bounds::decodeBytes(png, QSize(80, 80)).image.size(), QSize(80, 60));
    EXPECT_EQ(image_bounds::decodeFile(jpegPath).image.size(), QSize(40, 30));
    // A bill row's thumbnail of a member's 24000 x 24000 picture is refused
    // from its header, not decoded on the way to the screen.
    EXPECT_TRUE(PictureView::decode(test_pictures::pngClaiming(24000, 24000), 120).isNull());

    // 16 bits a channel take 8 bytes a pixel: such a picture counts twice
    // its pixels, as its decode needs (6,400 pixels, counted 12,800).
    QImage deep(80, 80, QImage::Format_RGBA64);
    deep.fill(QColor(10, 200, 90));
    QByteArray deepPng;
    QBuffer db(&deepPng);
    ASSERT_TRUE(db.open(QIODevice::WriteOnly) && deep.save(&db, "PNG"));
    // Reopening for reading puts the position back to the start; after the save it stood at the
    // end of a write-only buffer.
    db.close();
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_EQ(image_bounds::probe(&db, 10000).verdict, image_bounds::Verdict::TooLarge);
    EXPECT_EQ(image_bounds::decodeBytes(deepPng, {}, 10000).verdict, image_bounds::Verdict::TooLarge);
    // The budget is inclusive: a count of 12,800 against a limit of 12,800 is accepted.
    EXPECT_EQ(image_bounds::decodeBytes(deepPng, {}, 12800).verdict, image_bounds::Verdict::Ok);
}

TEST_F(ObjectStorageTest, TheBudgetsEdgeIsWhatTheDecoderReads) {
    // The picture panel accepts by the header what every decode must read.
    const QByteArray atBudget = test_pictures::flatPng(8000, 5000, QColor(40, 120, 200));
    // One more column adds 5,000 pixels: 40,005,000 against the 40,000,000 of the picture above.
    const QByteArray overBudget = test_pictures::flatPng(8001, 5000, QColor(40, 120, 200));
    QBuffer at, over;
    at.setData(atBudget);
    over.setData(overBudget);
    ASSERT_TRUE(at.open(QIODevice::ReadOnly) && over.open(QIODevice::ReadOnly));
    EXPECT_EQ(image_bounds::probe(&at).verdict, image_bounds::Verdict::Ok);
    EXPECT_EQ(image_bounds::probe(&over).verdict, image_bounds::Verdict::TooLarge);
    const image_bounds::Decoded whole = image_bounds::decodeBytes(atBudget);
    ASSERT_EQ(whole.verdict, image_bounds::Verdict::Ok);
    EXPECT_EQ(whole.image.size(), QSize(8000, 5000));
    // The last pixel is read to show that the decode reached the bottom right corner. PNG is
    // lossless, so the colour can be compared exactly.
    EXPECT_EQ(whole.image.pixelColor(7999, 4999), QColor(40, 120, 200));
}

TEST_F(ObjectStorageTest, RefusedOrUnexpectedAnswersFailTheItem) {
    struct Case {
        const char* name;
        int status;
        QByteArray body;
    };
    // A 200 status alone is not success: the answer must also be JSON that names the key that was
    // sent.
    for (const Case& c : {Case{"server error", 500, R"({"error":"bad token"})"},
                          Case{"other key", 200, R"({"key":"someone-else"})"},
                          Case{"not json", 200, "<html>"}}) {
        SCOPED_TRACE(c.name);
        FakeServer::Reply reply;
        reply.status = c.status;
        reply.body = c.body;
        // Replaces the accepting answer from the set-up. The reply is captured by copy because the
        // handler runs later, when the request arrives.
        server.replyWith(QStringLiteral("/"), [reply](const FakeServer::Request&) { return reply; });
        auto item = FileItem::local(writePicture("PNG"));
        const QString temp = uploadAndWait(item);
        EXPECT_EQ(item->status, FileItem::STATUS_FAILED);
        EXPECT_FALSE(item->fileKey.has_value());
        EXPECT_FALSE(item->path.has_value());
        // Without a path here the next check would pass for nothing, as no file exists under an
        // empty name.
        EXPECT_FALSE(temp.isEmpty());
        EXPECT_FALSE(QFile::exists(temp));
    }
}

TEST_F(ObjectStorageTest, PicturesAreDownloadedOnlyFromSecureAddressesAndThenCached) {
    FakeServer::Reply reply;
    reply.body = "PICTURE";
    reply.contentType = "image/jpeg";
    server.reply(QStringLiteral("/pic.jpg"), reply);
    // The base address already ends in a slash, so the file name is appended without one.
    const QString address = server.baseUrl() + QStringLiteral("pic.jpg");
    auto first = runTask(ImageCache::instance().fetch(address));
    ASSERT_TRUE(first && first->bytes);
    EXPECT_EQ(*first->bytes, QByteArray("PICTURE"));
    runTask(ImageCache::instance().fetch(address));
    EXPECT_EQ(server.requestsTo(QStringLiteral("/pic.jpg")).size(), 1u);  // the second came from the cache

    // No reply was set for this path. A failed download still gives a result, with no bytes and
    // the HTTP status as its error text.
    auto missing = runTask(ImageCache::instance().fetch(server.baseUrl() + QStringLiteral("gone.jpg")));
    EXPECT_FALSE(missing->bytes);
    EXPECT_EQ(missing->error, QStringLiteral("HTTP 404"));

    auto plain = runTask(ImageCache::instance().fetch(QStringLiteral("http://example.com/pic.jpg")));
    EXPECT_FALSE(plain->bytes);
}

// A picture whose download ends after the user who asked for it signed out
// (or another user signed in) is handed to the screen but not kept: the
// erase of that user's pictures does not get one back afterwards.
TEST_F(ObjectStorageTest, APictureArrivingAfterItsUserLeftIsNotKept) {
    FakeServer::Reply reply;
    reply.body = "PICTURE";
    reply.contentType = "image/jpeg";
    server.reply(QStringLiteral("/receipt.jpg"), reply);
    const QString address = server.baseUrl() + QStringLiteral("receipt.jpg");
    // Both rounds use the same address, which works because the first must leave nothing in the
    // cache: a kept picture would answer the second fetch and no request would be held.
    for (const bool anotherSignsIn : {false, true}) {
        SCOPED_TRACE(anotherSignsIn ? "another user signed in" : "signed out");
        User a;
        a.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(a, QStringLiteral("t")));
        server.holdReplies(QStringLiteral("/receipt.jpg"));
        auto fetched = std::make_shared<std::optional<ImageFetchResult>>();
        // The lambda captures nothing and takes its values as parameters. Those are copied into
        // the coroutine's frame, while captures would stay in the lambda object.
        auto fetch = [](QString at, std::shared_ptr<std::optional<ImageFetchResult>> out) -> QCoro::Task<> {
            *out = co_await ImageCache::instance().fetch(at);
        };
        const auto done = ended(fetch(address, fetched));
        // The sign-out has to come after the request has reached the server, so that the fetch
        // began while A was signed in.
        ASSERT_TRUE(waitUntil([&] { return server.heldCount() == 1; }));
        AccountManager::onLogout();
        if (anotherSignsIn) {
            User b;
            b.id = QStringLiteral("B");
            ASSERT_TRUE(AccountManager::onPreLogin(b, QStringLiteral("t")));
        }
        // Holding is switched off first, then the waiting reply is let go, so that no later
        // request gets stuck.
        server.stopHolding(QStringLiteral("/receipt.jpg"));
        server.releaseHeld();
        ASSERT_TRUE(waitUntil(done));
        ASSERT_TRUE(*fetched && (*fetched)->bytes) << "the screen still gets the picture";
        EXPECT_FALSE(ImageCache::instance().get(address)) << "kept after its user left";
        // Signs B out in the second round, so that nobody stays signed in after the loop.
        AccountManager::onLogout();
    }
}

}  // namespace
