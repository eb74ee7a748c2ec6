#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "support/TestSupport.h"
#include "utils/image/ImageCache.h"
#include "utils/image/PictureJobs.h"
#include "utils/upload/FileUploadProcessor.h"

#include <QCoroTimer>
#include <QImage>
#include <QTimer>
#include <chrono>
#include <future>

namespace {

// Shared by the fake uploaders of one test: who started, and the switches
// that end each upload.
struct UploadLog {
    std::vector<FileItemPtr> started;
    std::map<FileItem*, std::shared_ptr<QTimer>> finishers;
    std::map<FileItem*, bool> results;
    int ended = 0;

    int startsOf(const FileItemPtr& item) const { return int(std::count(started.begin(), started.end(), item)); }
    void finish(const FileItemPtr& item, bool ok = true) {
        results[item.get()] = ok;
        finishers.at(item.get())->start(0);
    }
};

// An upload that lasts until the test ends it.
class FakeUploader : public AbsFileUploader {
public:
    FakeUploader(FileItemPtr item, std::shared_ptr<UploadLog> log) : AbsFileUploader(std::move(item)), _log(std::move(log)) {}

    QCoro::Task<bool> startUpload(QString, Progress progress) override {
        const FileItemPtr item = this->item();
        auto log = _log;
        log->started.push_back(item);
        auto timer = std::make_shared<QTimer>();
        timer->setSingleShot(true);
        timer->start(3600 * 1000);
        log->finishers[item.get()] = timer;
        if (progress) progress(item, 0.5);
        co_await *timer;
        ++log->ended;
        const bool ok = log->results[item.get()];
        if (ok) item->fileKey = QStringLiteral("key-%1").arg(log->startsOf(item));
        co_return ok;
    }

private:
    std::shared_ptr<UploadLog> _log;
};

QCoro::Task<std::optional<QString>> answerToken(std::optional<QString> token, int delayMs) {
    if (delayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
    co_return token;
}

class UploadQueueTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        imageUploadProcessor().resetForTests();
        log = std::make_shared<UploadLog>();
        auto l = log;
        imageUploadProcessor().setUploaderFactory(
            [l](const FileItemPtr& item) { return std::make_shared<FakeUploader>(item, l); });
        useTokenSource(QStringLiteral("tok"));
    }
    void TearDown() override {
        // Uploads the test left running fail now, so that none of them stays
        // suspended (and holding its memory) past the test.
        for (auto& [item, timer] : log->finishers) {
            if (!timer->isActive()) continue;
            log->results[item] = false;
            timer->start(0);
        }
        EXPECT_TRUE(waitUntil([&] { return log->ended == int(log->started.size()); }));
        imageUploadProcessor().resetForTests();
        AppTestBase::TearDown();
    }

    void useTokenSource(std::optional<QString> token, int delayMs = 0) {
        auto calls = tokenCalls;
        imageUploadProcessor().setTokenRequester([calls, token, delayMs](QString, int kind) {
            calls->push_back(kind);
            return answerToken(token, delayMs);
        });
    }

    // Real pictures: only what decodes as a picture is ever uploaded.
    std::vector<FileItemPtr> batch(int n, const QString& prefix = QStringLiteral("p")) {
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        std::vector<FileItemPtr> items;
        for (int i = 0; i < n; ++i) {
            const QString path = dataDir() + QStringLiteral("/%1%2.jpg").arg(prefix).arg(i);
            EXPECT_TRUE(picture.save(path, "JPG"));
            items.push_back(FileItem::local(path));
        }
        return items;
    }
    static int countStatus(const std::vector<FileItemPtr>& items, int status) {
        return int(std::count_if(items.begin(), items.end(), [status](const auto& i) { return i->status == status; }));
    }

    std::shared_ptr<UploadLog> log;
    std::shared_ptr<std::vector<int>> tokenCalls = std::make_shared<std::vector<int>>();
};

TEST_F(UploadQueueTest, SevenItemsStartSixAndTheSeventhWhenOneEnds) {
    std::vector<FileItemPtr> seen;
    auto cb = std::make_shared<const std::function<void(const FileItemPtr&)>>(
        [&seen](const FileItemPtr& item) { seen.push_back(item); });
    imageUploadProcessor().addCallback(cb);
    imageUploadProcessor().addCallback(cb);  // registered once only

    auto items = batch(7);
    EXPECT_TRUE(imageUploadProcessor().addUploadFiles(items));
    (void)waitUntil([&] { return log->started.size() >= 6 && seen.size() >= 6; });
    EXPECT_EQ(log->started.size(), 6u);
    EXPECT_EQ(countStatus(items, FileItem::STATUS_UPLOADING), 6);
    EXPECT_EQ(items[6]->status, FileItem::STATUS_NONE);
    EXPECT_EQ(log->startsOf(items[6]), 0);
    EXPECT_EQ(seen.size(), 6u);  // one progress report each
    EXPECT_DOUBLE_EQ(items[0]->percent, 0.5);

    log->finish(items[2]);
    (void)waitUntil([&] { return items[2]->status == FileItem::STATUS_UPLOADED && log->startsOf(items[6]) == 1; });
    EXPECT_EQ(items[2]->status, FileItem::STATUS_UPLOADED);
    EXPECT_EQ(log->startsOf(items[6]), 1);
    EXPECT_EQ(countStatus(items, FileItem::STATUS_UPLOADING), 6);
    EXPECT_FALSE(items[2]->path.has_value());  // cleared when the task ended
    EXPECT_EQ(imageUploadProcessor().queueSize(), 6);

    // A failure is final and is not retried.
    log->finish(items[0], false);
    (void)waitUntil([&] { return items[0]->status == FileItem::STATUS_FAILED; });
    EXPECT_EQ(items[0]->status, FileItem::STATUS_FAILED);
    EXPECT_FALSE(items[0]->fileKey.has_value());
    EXPECT_EQ(log->startsOf(items[0]), 1);
    EXPECT_EQ(*tokenCalls, std::vector<int>{1});  // one token, kind 1, reused
    imageUploadProcessor().removeCallback(cb);
}

TEST_F(UploadQueueTest, SecondBatchWhileTheFirstWaitsForItsTokenUploadsNothingTwice) {
    useTokenSource(QStringLiteral("tok"), 50);
    auto first = batch(4, QStringLiteral("a"));
    auto second = batch(4, QStringLiteral("b"));
    imageUploadProcessor().addUploadFiles(first);
    imageUploadProcessor().addUploadFiles(second);  // both schedulings wait for a token
    (void)waitUntil([&] { return log->started.size() >= 6; });
    for (const auto& item : first) EXPECT_EQ(log->startsOf(item), 1);
    EXPECT_EQ(log->started.size(), 6u);
    EXPECT_EQ(countStatus(second, FileItem::STATUS_NONE), 2);

    for (const auto& item : first) log->finish(item);
    (void)waitUntil([&] { return log->started.size() >= 8; });
    for (const auto& item : second) EXPECT_EQ(log->startsOf(item), 1);
    EXPECT_EQ(log->started.size(), 8u);
}

TEST_F(UploadQueueTest, WithoutATokenOneToastAndTheWaitingItemsFail) {
    ToastRecorder toasts;
    useTokenSource(std::nullopt);
    std::vector<FileItemPtr> told;
    auto cb = std::make_shared<const std::function<void(const FileItemPtr&)>>(
        [&told](const FileItemPtr& item) { told.push_back(item); });
    imageUploadProcessor().addCallback(cb);
    auto items = batch(2);
    imageUploadProcessor().addUploadFiles(items);
    EXPECT_TRUE(waitUntil([&] { return countStatus(items, FileItem::STATUS_FAILED) == 2; }));
    EXPECT_EQ(toasts.texts(), QStringList{S::of().upload_image_failed()});
    EXPECT_EQ(tokenCalls->size(), 2u);  // asked twice
    EXPECT_EQ(told, items) << "each failure reaches the panels";
    EXPECT_TRUE(log->started.empty());
    EXPECT_EQ(imageUploadProcessor().queueSize(), 0);
    for (const auto& item : items) EXPECT_TRUE(item->path.has_value()) << "the picked file stays for a retry";

    // A later batch with a token runs alone: the failed items wait for
    // their retry.
    useTokenSource(QStringLiteral("tok"));
    auto later = batch(1, QStringLiteral("c"));
    imageUploadProcessor().addUploadFiles(later);
    (void)waitUntil([&] { return !log->started.empty(); });
    EXPECT_EQ(log->started, later);
    EXPECT_EQ(countStatus(items, FileItem::STATUS_FAILED), 2);
    EXPECT_FALSE(imageUploadProcessor().addUploadFiles({}));
    imageUploadProcessor().removeCallback(cb);
}

// A retry takes only a failure for want of a token (the picked file is
// still there), never a withdrawn item; a picture withdrawn while it is
// prepared is not sent either.
TEST_F(UploadQueueTest, RetryAndWithdrawal) {
    auto& q = imageUploadProcessor();
    useTokenSource(std::nullopt);
    auto items = batch(2);
    q.addUploadFiles(items);
    ASSERT_TRUE(waitUntil([&] { return countStatus(items, FileItem::STATUS_FAILED) == 2; }));
    q.withdraw(items[1]);
    useTokenSource(QStringLiteral("tok"));
    EXPECT_FALSE(q.retry(items[1]));
    EXPECT_TRUE(q.retry(items[0]));
    ASSERT_TRUE(waitUntil([&] { return !log->started.empty(); }));
    EXPECT_EQ(log->started, std::vector<FileItemPtr>{items[0]});

    log->finish(items[0], false);
    ASSERT_TRUE(waitUntil([&] { return items[0]->status == FileItem::STATUS_FAILED; }));
    EXPECT_FALSE(q.retry(items[0])) << "a failed transfer has no picked file left";

    // With the token at hand the task takes the item at once. The picture
    // workers are held busy until it is withdrawn, so that it is withdrawn
    // while it is prepared (a small picture is otherwise ready before the
    // task awaits it, and its transfer has begun).
    std::promise<void> release;
    const std::shared_future<void> held = release.get_future().share();
    std::vector<QFuture<void>> busy;
    for (int i = 0; i < picture_jobs::pool().maxThreadCount(); ++i)
        busy.push_back(picture_jobs::start([held] { held.wait(); }));
    auto prepared = batch(1, QStringLiteral("w"));
    q.addUploadFiles(prepared);
    ASSERT_EQ(prepared[0]->status, FileItem::STATUS_UPLOADING);
    q.withdraw(prepared[0]);
    release.set_value();
    for (auto& job : busy) job.waitForFinished();
    ASSERT_TRUE(waitUntil([&] { return prepared[0]->status == FileItem::STATUS_FAILED; }));
    EXPECT_EQ(log->startsOf(prepared[0]), 0);
    EXPECT_EQ(q.queueSize(), 0);
}

// The uploaded copy is kept in the picture cache for the user it was sent
// for, and only while they are signed in: after they left, no row of theirs
// names it and the erase of their pictures would never remove it.
TEST_F(UploadQueueTest, AnUploadEndingAfterItsUserLeftIsNotCached) {
    auto& q = imageUploadProcessor();
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "the user left" : "the user stayed");
        // A cache of its own per round: both uploads get the same key.
        const QString cache = leaves ? QStringLiteral("/cache-l") : QStringLiteral("/cache-s");
        ImageCache::instance().setRootForTests(dataDir() + cache);
        User a;
        a.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(a, QStringLiteral("t")));
        auto items = batch(1, leaves ? QStringLiteral("l") : QStringLiteral("s"));
        q.addUploadFiles(items);
        ASSERT_TRUE(waitUntil([&] { return log->startsOf(items[0]) == 1; }));
        if (leaves) AccountManager::onLogout();
        log->finish(items[0]);
        ASSERT_TRUE(waitUntil([&] { return items[0]->status == FileItem::STATUS_UPLOADED; }));
        EXPECT_EQ(bool(ImageCache::instance().get(Bill::getImageUrls(items[0]->fileKey, false))), !leaves);
        AccountManager::onLogout();
    }
    ImageCache::instance().setRootForTests(std::nullopt);
}

TEST_F(UploadQueueTest, TokenIsKeptForAnHourPerUserAndLocation) {
    FakeClock clock(1700000000000);
    auto& q = imageUploadProcessor();
    EXPECT_EQ(runTask(q.getUploadToken()).value(), QStringLiteral("tok"));
    EXPECT_EQ(tokenCalls->size(), 1u);

    clock.advance(3600 * 1000);  // 3600 s old: still good
    EXPECT_EQ(runTask(q.getUploadToken()).value(), QStringLiteral("tok"));
    EXPECT_EQ(tokenCalls->size(), 1u);

    clock.advance(1000);  // 3601 s old: asked again
    useTokenSource(QStringLiteral("tok2"));
    EXPECT_EQ(runTask(q.getUploadToken()).value(), QStringLiteral("tok2"));
    EXPECT_EQ(tokenCalls->size(), 2u);

    // Another location has its own token; the token never reaches the store.
    KV::saveSysString(QStringLiteral("client_location_mark"), QStringLiteral("xp"));
    EXPECT_EQ(FileUploadProcessor::tokenSuffix(), QStringLiteral("1xp"));
    runTask(q.getUploadToken());
    EXPECT_EQ(tokenCalls->size(), 3u);
    EXPECT_FALSE(KV::getSysString(QStringLiteral("qiniu_upload_token_1xp")).has_value());
    EXPECT_FALSE(KV::getSysString(QStringLiteral("qiniu_upload_token_1")).has_value());

    // An account change forgets the kept tokens, and another user never
    // gets the token kept for the one before.
    EventBus::eventBus().sendEvent(QStringLiteral("account.change"), false);
    runTask(q.getUploadToken());
    EXPECT_EQ(tokenCalls->size(), 4u);
    User other;
    other.id = QStringLiteral("u2");
    ASSERT_TRUE(AccountManager::onPreLogin(other, QStringLiteral("t")));
    runTask(q.getUploadToken());
    EXPECT_EQ(tokenCalls->size(), 5u);
    AccountManager::resetForTests();
}

}  // namespace
