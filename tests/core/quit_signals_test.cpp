#include "core/KV.h"
#include "core/QuitSignals.h"
#include "core/platform/PreferencesStore.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <csignal>
#include <cstdio>

namespace {

constexpr const char* kChildSettings = "VELMORA_QUIT_CHILD_SETTINGS";

// The program as a session logout or Ctrl+C finds it: a setting changed a
// moment ago and still waiting for its write, the event loop running. Runs
// only when the test below starts this suite again as its child.
TEST(QuitSignalsChild, WaitsInTheEventLoop) {
    const QString path = qEnvironmentVariable(kChildSettings);
    if (path.isEmpty()) GTEST_SKIP() << "the child of QuitSignalsTest";
    Platform::reset();
    Platform::registerPreferences(std::make_shared<JsonFilePreferencesStore>(path));
    KV::resetForTests();
    ASSERT_TRUE(KV::init());
    ASSERT_TRUE(quit_signals::install(QCoreApplication::instance()));
    KV::saveSysString(QStringLiteral("typed"), QStringLiteral("just now"));
    std::printf("ready\n");
    std::fflush(stdout);
    QCoreApplication::exec();
    std::printf("quit\n");
    std::fflush(stdout);
}

class QuitSignalsTest : public AppTestBase {};

TEST_F(QuitSignalsTest, EachStopSignalQuitsInOrderAndPendingSettingsReachTheDisk) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(sig);
        const QString path = dataDir() + QStringLiteral("/child-%1.json").arg(sig);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kChildSettings), path);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=QuitSignalsChild.WaitsInTheEventLoop")});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray out;
        ASSERT_TRUE(waitUntil([&] {
            out += child.readAllStandardOutput();
            return out.contains("ready\n");
        }));
        ASSERT_EQ(::kill(pid_t(child.processId()), sig), 0);
        ASSERT_TRUE(child.waitForFinished(30000));
        out += child.readAllStandardOutput();
        // The loop ended and the program ran to its normal end.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_TRUE(out.contains("quit\n")) << out.toStdString();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const Json stored = Json::parse(file.readAll().toStdString(), nullptr, false);
        EXPECT_EQ(stored.value("typed", ""), "just now");
    }
}

}  // namespace
