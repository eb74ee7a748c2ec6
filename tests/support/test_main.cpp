// Entry point of every test suite: a headless QApplication, test-mode
// standard paths (never the user's real data), then GoogleTest.
#include "utils/crash/GuardedApplication.h"
#include "utils/memory/heap_pages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // As in the host, before any thread: the heap the program reads into.
    heap_pages::prepare();
    // What a test process writes outside its fixtures' folders (Qt's test-mode
    // paths under $HOME/.qttest, the runtime folder, a temporary folder a test
    // leaves behind) stays in one folder of its own, removed at exit: two runs
    // on one machine never share or leave files.
    QTemporaryDir processRoot(QDir::tempPath() + QStringLiteral("/velmora-test-run-XXXXXX"));
    if (!processRoot.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder under %s\n", qPrintable(QDir::tempPath()));
        return 2;
    }
    for (const char* name : {"HOME", "TMPDIR", "XDG_RUNTIME_DIR"}) {
        const QString dir = processRoot.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(dir));
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) qputenv("QT_LOGGING_RULES", "*.debug=false");
    QStandardPaths::setTestModeEnabled(true);
    // As in the host: errors escaping slots reach a running crash handler.
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora-tests"));
    // A run meant for another number format proves nothing when that locale
    // is missing on this machine: the C library then stays at "C".
    const QByteArray wanted = qgetenv("VELMORA_TEST_LOCALE");
    if (!wanted.isEmpty()) {
        const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
        if (!numeric || wanted != numeric) {
            std::fprintf(stderr, "the locale %s is not in effect (LC_NUMERIC is %s); run scripts/deps.sh\n",
                         wanted.constData(), numeric ? numeric : "unset");
            return 2;
        }
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
