#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "support/TestSupport.h"
#include "ui/account/DeleteAccountPages.h"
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
    // The token each item was sent with, and the key it got.
    std::map<FileItem*, QString> tokens;
    std::map<FileItem*, QString> keys;
    int keysGiven = 0;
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

    QCoro::Task<bool> startUpload(QString token, Progress progress) override {
        const FileItemPtr item = this->item();
        auto log = _log;
        log->started.push_back(item);
        log->tokens[item.get()] = token;
        auto timer = std::make_shared<QTimer>();
        timer->setSingleShot(true);
        timer->start(3600 * 1000);
        log->finishers[item.get()] = timer;
        if (progress) progress(item, 0.5);
        co_await *timer;
        ++log->ended;
        const bool ok = log->results[item.get()];
        if (ok) {
            // A key of its own per transfer, as the storage service gives.
            item->fileKey = QStringLiteral("key-%1").arg(++log->keysGiven);
            log->keys[item.get()] = *item->fileKey;
        }
        co_return ok;
    }

private:
    std::shared_ptr<UploadLog> _log;
};

QCoro::Task<std::optional<QString>> answerToken(std::optional<QString> token, int delayMs) {
    if (delayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(delayMs));
    co_return token;
}

// Upload tokens by user ("tok-A" for A). While it holds them, each answer
// waits until the test lets that user's answers go.
struct TokenDesk {
    bool holding = false;
    std::vector<std::pair<QString, std::shared_ptr<QTimer>>> gates;
    std::map<QString, int> asked;
    std::map<QString, int> answered;

    void release(const QString& uid) {
        for (auto& [who, gate] : gates)
            if (who == uid && gate->isActive()) gate->start(0);
    }
    void releaseAll() {
        for (auto& [who, gate] : gates)
            if (gate->isActive()) gate->start(0);
    }
};

QCoro::Task<std::optional<QString>> deskAnswer(QString uid, std::shared_ptr<QTimer> gate,
                                               std::shared_ptr<TokenDesk> desk) {
    if (gate) co_await *gate;
    ++desk->answered[uid];
    co_return QStringLiteral("tok-") + uid;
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

    void useTokenDesk() {
        auto d = desk;
        imageUploadProcessor().setTokenRequester([d](QString uid, int) {
            ++d->asked[uid];
            std::shared_ptr<QTimer> gate;
            if (d->holding) {
                gate = std::make_shared<QTimer>();
                gate->setSingleShot(true);
                gate->start(3600 * 1000);
                d->gates.emplace_back(uid, gate);
            }
            return deskAnswer(uid, gate, d);
        });
    }
    static void signIn(const QString& uid) {
        User user;
        user.id = uid;
        ASSERT_TRUE(AccountManager::onPreLogin(user, QStringLiteral("login-") + uid));
        ASSERT_TRUE(runTask(AccountManager::afterLogin()).value_or(false));
    }
    // Lets every token answer go and ends every transfer well, until the
    // queue is empty.
    void finishAll() {
        desk->releaseAll();
        EXPECT_TRUE(waitUntil([&] {
            for (auto& [item, timer] : log->finishers) {
                if (!timer->isActive() || timer->interval() == 0) continue;
                log->results[item] = true;
                timer->start(0);
            }
            return imageUploadProcessor().queueSize() == 0 && log->ended == int(log->started.size());
        }));
    }
    bool cached(const FileItemPtr& item) const {
        const auto key = log->keys.find(item.get());
        return key != log->keys.end() && ImageCache::instance().get(Bill::getImageUrls(key->second, false));
    }

    std::shared_ptr<UploadLog> log;
    std::shared_ptr<TokenDesk> desk = std::make_shared<TokenDesk>();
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

    // A picture that failed for want of a token stays its owner's: after
    // they left, its retry is refused rather than sent with the next user's
    // token.
    User a;
    a.id = QStringLiteral("A");
    ASSERT_TRUE(AccountManager::onPreLogin(a, QStringLiteral("t")));
    useTokenSource(std::nullopt);
    auto orphan = batch(1, QStringLiteral("o"));
    q.addUploadFiles(orphan);
    ASSERT_TRUE(waitUntil([&] { return orphan[0]->status == FileItem::STATUS_FAILED; }));
    AccountManager::onLogout();
    User b;
    b.id = QStringLiteral("B");
    ASSERT_TRUE(AccountManager::onPreLogin(b, QStringLiteral("t")));
    useTokenSource(QStringLiteral("tok"));
    EXPECT_FALSE(q.retry(orphan[0]));
    EXPECT_EQ(q.queueSize(), 0);
}

// The uploaded copy is kept in the picture cache for the user it was sent
// for, and only while they are signed in: after they left, no row of theirs
// names it and the erase of their pictures would never remove it.
TEST_F(UploadQueueTest, AnUploadEndingAfterItsUserLeftIsNotCached) {
    auto& q = imageUploadProcessor();
    for (const bool leaves : {false, true}) {
        SCOPED_TRACE(leaves ? "the user left" : "the user stayed");
        // A cache of its own per round.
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
        ASSERT_TRUE(waitUntil([&] { return items[0]->status != FileItem::STATUS_UPLOADING; }));
        // A picture whose owner left is withdrawn: no form gets its key.
        EXPECT_EQ(items[0]->status, leaves ? FileItem::STATUS_FAILED : FileItem::STATUS_UPLOADED);
        EXPECT_EQ(items[0]->fileKey.has_value(), !leaves);
        EXPECT_EQ(bool(ImageCache::instance().get(Bill::getImageUrls(log->keys[items[0].get()], false))), !leaves);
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

// A picture is uploaded for the user who picked it, in that sign-in: with
// their token only, and never once they have left, whichever token answers
// first and however long the queue. Nothing of a user who left, or whose
// account was deleted, stays in the picture cache; the next user's pictures
// upload and are cached as usual.
TEST_F(UploadQueueTest, APictureGoesOnlyWithItsOwnersTokenAndNothingOfADepartedOwnerIsCached) {
    ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/owners-cache"));
    useTokenDesk();
    struct Road {
        const char* name;
        QString next;  // who signs in after A
        // A picks pictures and leaves; `before` gets what had started by then.
        std::function<void(std::vector<FileItemPtr>& a, std::vector<FileItemPtr>& before)> leave;
        // The tokens asked for A and for the next user answer in this order.
        std::vector<QString> answers;
    };
    const QString A = QStringLiteral("A"), B = QStringLiteral("B");
    auto pickAndSignOut = [&](int count) {
        return [&, count](std::vector<FileItemPtr>& a, std::vector<FileItemPtr>& before) {
            a = batch(count, QStringLiteral("a"));
            imageUploadProcessor().addUploadFiles(a);
            ASSERT_TRUE(waitUntil([&] { return desk->asked[A] >= 1; }));
            if (!desk->holding) {
                ASSERT_TRUE(waitUntil([&] { return log->started.size() >= before.size() + 6; }));
            }
            before = log->started;
            AccountManager::onLogout();
        };
    };
    const Road roads[] = {
        {"A's token answers first", B, pickAndSignOut(1), {A, B}},
        {"B's token answers first", B, pickAndSignOut(1), {B, A}},
        {"A's queue is longer than what runs at once", B, pickAndSignOut(7), {}},
        {"A signs in again", A, pickAndSignOut(7), {}},
        {"A's account is deleted",
         B,
         [&](std::vector<FileItemPtr>& a, std::vector<FileItemPtr>& before) {
             a = batch(7, QStringLiteral("e"));
             imageUploadProcessor().addUploadFiles(a);
             ASSERT_TRUE(waitUntil([&] { return log->started.size() >= before.size() + 6; }));
             // One ends while A is signed in (kept in the cache, though no
             // bill holds it yet) and the seventh takes its place.
             log->finish(a[0]);
             ASSERT_TRUE(waitUntil([&] { return a[0]->status == FileItem::STATUS_UPLOADED && log->startsOf(a[6]); }));
             ASSERT_TRUE(cached(a[0]));
             before = log->started;
             ASSERT_TRUE(runTask(delete_account::afterDeleteAccount()));
         },
         {}},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        desk->holding = !road.answers.empty();
        desk->asked.clear();
        desk->answered.clear();
        signIn(A);
        std::vector<FileItemPtr> a, next, before = log->started;
        road.leave(a, before);
        signIn(road.next);
        next = batch(1, QStringLiteral("n"));
        imageUploadProcessor().addUploadFiles(next);
        for (const QString& who : road.answers) {
            ASSERT_TRUE(waitUntil([&] { return desk->asked[who] >= 1; }));
            desk->release(who);
            ASSERT_TRUE(waitUntil([&] { return desk->answered[who] >= 1; }));
        }
        finishAll();

        for (const FileItemPtr& item : a) {
            const bool startedBefore = std::count(before.begin(), before.end(), item) > 0;
            if (log->startsOf(item)) {
                EXPECT_EQ(log->tokens[item.get()], QStringLiteral("tok-A")) << "A's picture";
            }
            if (!startedBefore) {
                EXPECT_EQ(log->startsOf(item), 0) << "A's picture uploaded after A left";
                EXPECT_NE(item->status, FileItem::STATUS_UPLOADED);
            }
            EXPECT_FALSE(cached(item)) << "A's picture is in the cache after A left";
        }
        for (const FileItemPtr& item : next) {
            EXPECT_EQ(log->startsOf(item), 1);
            EXPECT_EQ(log->tokens[item.get()], QStringLiteral("tok-") + road.next) << "the next user's picture";
            EXPECT_EQ(item->status, FileItem::STATUS_UPLOADED);
            EXPECT_TRUE(cached(item));
        }
        AccountManager::onLogout();
    }
    ImageCache::instance().setRootForTests(std::nullopt);
}

}  // namespace
