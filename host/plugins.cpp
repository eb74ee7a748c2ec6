/*
 * Builds the Linux implementation of each platform service and hands it to Platform under that
 * service's own register call. MainWindow calls it from its constructor, between creating the
 * engine and starting it.
 */
#include "plugins.h"

#include "core/platform/linux/LinuxPlatform.h"

#include <QDir>

void registerPlugins(QMainWindow* window) {
    // Held in a local because the preferences store below asks it for the support directory in
    // which settings.json lies.
    auto paths = std::make_shared<LinuxAppPaths>();
    Platform::registerCrashCatching(std::make_shared<LinuxCrashCatching>());
    Platform::registerDeviceInfo(std::make_shared<LinuxDeviceInfo>());
    Platform::registerDeviceLocale(std::make_shared<LinuxDeviceLocale>());
    Platform::registerFileSaving(std::make_shared<LinuxFileSaving>());
    Platform::registerFileSelection(std::make_shared<LinuxFileSelection>());
    Platform::registerPackageInfo(std::make_shared<LinuxPackageInfo>());
    Platform::registerPaths(paths);
    Platform::registerScreenInfo(std::make_shared<LinuxScreenInfo>());
    Platform::registerSharing(std::make_shared<LinuxSharing>());
    Platform::registerPreferences(
        std::make_shared<JsonFilePreferencesStore>(QDir(paths->supportDir()).filePath(QStringLiteral("settings.json"))));
    Platform::registerAppleSignIn(std::make_shared<UnsupportedAppleSignIn>());
    Platform::registerSqlite(std::make_shared<LinuxSqliteAccess>());
    Platform::registerUrlLauncher(std::make_shared<LinuxUrlLauncher>());
    // The one service tied to the window, which is still under construction and hidden here.
    Platform::registerWindowManager(std::make_shared<LinuxWindowManager>(window));
}
