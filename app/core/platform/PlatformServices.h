#pragma once

#include "core/platform/PreferencesStore.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

// The platform services that the host creates and hands to the library, one
// object per service. Each is an interface with a Linux implementation
// (core/platform/linux) and a fake for tests. What Linux cannot offer reports
// "unsupported", so callers take their documented fallback.

// Catches errors that escape the application's own handling.
class ICrashCatching {
public:
    virtual ~ICrashCatching() = default;
    virtual void install(std::function<void(const QString& error, const QString& stack)> onError) = 0;
};

struct DeviceInfo {
    QString brand;
    QString model;
    QString osName;
    QString osVersion;
    QString vendorId;  // only iOS has one; empty here
};

class IDeviceInfo {
public:
    virtual ~IDeviceInfo() = default;
    virtual DeviceInfo info() const = 0;
};

class IDeviceLocale {
public:
    virtual ~IDeviceLocale() = default;
    // The user's preferred languages, most preferred first ("zh-CN", "en-US").
    virtual QStringList preferredLanguages() const = 0;
};

class IFileSaving {
public:
    virtual ~IFileSaving() = default;
    // Writes the bytes into the folder under the name (a taken name gets a
    // counter: VL1_1.jpg); gives the saved path or nothing when that failed.
    virtual std::optional<QString> save(const QString& folder, const QString& fileName, const QByteArray& bytes) = 0;
};

class IFileSelection {
public:
    virtual ~IFileSelection() = default;
    // Asks the user for a file; the answer comes through the callback
    // (nothing when the user cancelled). Never blocks the caller.
    virtual void pickFile(QWidget* parent, const QString& title, const QStringList& nameFilters,
                          std::function<void(std::optional<QString>)> done) = 0;
};

struct PackageInfo {
    QString appName;
    QString packageName;
    QString version;
    QString buildNumber;
    QString buildSignature;
};

class IPackageInfo {
public:
    virtual ~IPackageInfo() = default;
    virtual PackageInfo info() const = 0;
};

class IAppPaths {
public:
    virtual ~IAppPaths() = default;
    virtual QString documentsDir() const = 0;
    virtual QString downloadsDir() const = 0;
    // The application's own data folder (database, settings).
    virtual QString supportDir() const = 0;
};

class IScreenInfo {
public:
    virtual ~IScreenInfo() = default;
    virtual QSize availableSize() const = 0;
    virtual double devicePixelRatio() const = 0;
};

class ISharing {
public:
    virtual ~ISharing() = default;
    // Offers a file to other applications; false where the platform has no
    // share sheet (then callers save the file instead).
    virtual bool shareFile(const QString& path, const QString& text) = 0;
};

struct AppleCredential {
    QString userIdentifier;
    QString identityToken;
    QString authorizationCode;
    QString email;
    QString givenName;
    QString familyName;
};

class IAppleSignIn {
public:
    virtual ~IAppleSignIn() = default;
    virtual bool isAvailable() const = 0;
    // Starts a sign-in; the callback gets nothing when unavailable or cancelled.
    virtual void signIn(std::function<void(std::optional<AppleCredential>)> done) = 0;
};

class ISqliteAccess {
public:
    virtual ~ISqliteAccess() = default;
    // Selects the SQLite back end once at start-up (direct binding here).
    virtual void selectBackend() = 0;
    virtual QString backendName() const = 0;
};

class IUrlLauncher {
public:
    virtual ~IUrlLauncher() = default;
    virtual bool canLaunch(const QUrl& url) const = 0;
    virtual bool launch(const QUrl& url) = 0;
};

// Window management: the one main window of the application.
class IWindowListener {
public:
    virtual ~IWindowListener() = default;
    virtual void onWindowResized() = 0;
};

class IWindowManager {
public:
    virtual ~IWindowManager() = default;
    virtual void ensureInitialized() = 0;
    // Calls back when the window may be shown (at once when it already may).
    virtual void waitUntilReadyToShow(std::function<void()> ready) = 0;
    virtual void setSize(QSize size) = 0;
    virtual QSize size() const = 0;
    virtual void setMinimumSize(QSize size) = 0;
    virtual void center() = 0;
    virtual void show() = 0;
    virtual bool isVisible() const = 0;
    virtual void addListener(IWindowListener* listener) = 0;
    virtual void removeListener(IWindowListener* listener) = 0;
    // Puts the application's root screen into the window.
    virtual void setContent(QWidget* content) = 0;
    virtual QWidget* window() const = 0;
};

// The registry of the services, filled by the host in its registration order
// before the application starts; tests fill it with fakes.
class Platform {
public:
    static ICrashCatching* crashCatching();
    static IDeviceInfo* deviceInfo();
    static IDeviceLocale* deviceLocale();
    static IFileSaving* fileSaving();
    static IFileSelection* fileSelection();
    static IPackageInfo* packageInfo();
    static IAppPaths* paths();
    static IScreenInfo* screenInfo();
    static ISharing* sharing();
    static IPreferencesStore* preferences();
    static IAppleSignIn* appleSignIn();
    static ISqliteAccess* sqlite();
    static IUrlLauncher* urlLauncher();
    static IWindowManager* windowManager();

    static void registerCrashCatching(std::shared_ptr<ICrashCatching> s);
    static void registerDeviceInfo(std::shared_ptr<IDeviceInfo> s);
    static void registerDeviceLocale(std::shared_ptr<IDeviceLocale> s);
    static void registerFileSaving(std::shared_ptr<IFileSaving> s);
    static void registerFileSelection(std::shared_ptr<IFileSelection> s);
    static void registerPackageInfo(std::shared_ptr<IPackageInfo> s);
    static void registerPaths(std::shared_ptr<IAppPaths> s);
    static void registerScreenInfo(std::shared_ptr<IScreenInfo> s);
    static void registerSharing(std::shared_ptr<ISharing> s);
    static void registerPreferences(std::shared_ptr<IPreferencesStore> s);
    static void registerAppleSignIn(std::shared_ptr<IAppleSignIn> s);
    static void registerSqlite(std::shared_ptr<ISqliteAccess> s);
    static void registerUrlLauncher(std::shared_ptr<IUrlLauncher> s);
    static void registerWindowManager(std::shared_ptr<IWindowManager> s);

    // Drops every service (tests, between cases).
    static void reset();
};
