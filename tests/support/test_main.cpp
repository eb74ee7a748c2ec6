// Entry point of every test suite: a headless QApplication, test-mode
// standard paths (never the user's real data), then GoogleTest.
#include "utils/crash/GuardedApplication.h"

#include <QApplication>
#include <QStandardPaths>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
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
