#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "utils/image/PictureJobs.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>
#include <cstdio>

// Quitting while pictures are decoded: the queued jobs must not outlive the
// application. Each case runs in a process of its own (this suite started
// again as its child), because quitting is for good.
namespace {

constexpr const char* kPictureEnv = "VELMORA_PICTURE_JOBS_CHILD";
constexpr int kQueued = 6;

// Six decodes of a 40-megapixel picture queued, then the program ends
// without its event loop ever running: the application object goes first.
TEST(PictureJobsChild, EndsWithDecodesQueued) {
    const QString picture = qEnvironmentVariable(kPictureEnv);
    if (picture.isEmpty()) GTEST_SKIP() << "the child of PictureJobsTest";
    for (int i = 0; i < kQueued; ++i) (void)picture_jobs::start([picture] { return image_bounds::decodeFile(picture); });
    std::printf("queued\n");
    std::fflush(stdout);
}

// Six jobs queued and the event loop quit while two of them run (both
// workers busy): the two are awaited, the other four never start.
TEST(PictureJobsChild, QuitsWhileJobsRun) {
    if (qEnvironmentVariable(kPictureEnv) != QLatin1String("gate")) GTEST_SKIP() << "the child of PictureJobsTest";
    static QSemaphore gate;
    static std::atomic<int> started{0};
    // The running jobs are let go once the quit has begun, so the quit
    // waits for them and the queued ones find it under way.
    std::thread releaser([] {
        while (!worker_jobs::quitting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gate.release(kQueued);
    });
    for (int i = 0; i < kQueued; ++i)
        (void)picture_jobs::start([] {
            ++started;
            gate.acquire();
            return 0;
        });
    const int running = picture_jobs::pool().maxThreadCount();
    const bool bothRun = waitUntil([&] { return started.load() == running; });
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    releaser.join();
    ASSERT_TRUE(bothRun);
    std::printf("ran %d of %d\n", started.load(), kQueued);
    std::fflush(stdout);
}

class PictureJobsTest : public AppTestBase {
protected:
    // Runs one child case to its end; its output, or nothing when it did not
    // end normally with status 0.
    std::optional<QByteArray> runChild(const QString& test, const QString& value) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kPictureEnv), value);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PictureJobsChild.") + test});
        if (!child.waitForStarted() || !child.waitForFinished(120000)) {
            ADD_FAILURE() << "the child did not end";
            child.kill();
            child.waitForFinished();
            return std::nullopt;
        }
        const QByteArray out = child.readAllStandardOutput();
        const bool clean = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        EXPECT_TRUE(clean) << "status " << child.exitStatus() << " code " << child.exitCode() << "\n"
                           << out.toStdString() << child.readAllStandardError().toStdString();
        if (!clean) return std::nullopt;
        return out;
    }
};

TEST_F(PictureJobsTest, TheProgramEndsCleanlyWithPicturesStillQueued) {
    const QString picture = dataDir() + QStringLiteral("/scan.png");
    ASSERT_TRUE(test_pictures::writeFile(picture, test_pictures::flatPng(8000, 5000, QColor(40, 120, 200))));
    const auto out = runChild(QStringLiteral("EndsWithDecodesQueued"), picture);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->contains("queued\n")) << out->toStdString();
}

// Qt's image code (scaling, format conversion) splits a large picture into
// slices on Qt's own thread pool, the pool the window's painting hands its
// fills to and then waits for. A thumbnail of a camera-sized picture made
// by a picture job keeps to its own thread: Qt's pool has at most that one
// busy for it, free for the window.
TEST_F(PictureJobsTest, APicturesScalingLeavesQtsThreadPoolToTheWindow) {
    const QString picture = dataDir() + QStringLiteral("/camera.jpg");
    ASSERT_TRUE(test_pictures::writeFile(picture, test_pictures::flatJpeg(7360, 4912, QColor(200, 90, 40))));
    QThreadPool* qtPool = QThreadPool::globalInstance();
    ASSERT_TRUE(waitUntil([qtPool] { return qtPool->activeThreadCount() == 0; }));
    // Qt's slices are short: the pool is looked at far more often than the
    // event loop turns.
    std::atomic<bool> done{false};
    std::atomic<int> mostBusy{0};
    std::thread watch([&] {
        while (!done) {
            const int busy = qtPool->activeThreadCount();
            if (busy > mostBusy) mostBusy = busy;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    auto job = picture_jobs::start([picture] { return image_bounds::decodeFile(picture, QSize(320, 320)); });
    const bool finished = waitUntil([&] { return job.isFinished(); }, 60000);
    done = true;
    watch.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(job.result().image.size(), QSize(320, 213));
    EXPECT_LE(mostBusy.load(), 1) << "the scaling was spread over Qt's pool";
}

TEST_F(PictureJobsTest, AtQuitTheRunningJobsFinishAndTheQueuedOnesNeverStart) {
    const auto out = runChild(QStringLiteral("QuitsWhileJobsRun"), QStringLiteral("gate"));
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->contains("ran 2 of 6\n")) << out->toStdString();
}

}  // namespace
