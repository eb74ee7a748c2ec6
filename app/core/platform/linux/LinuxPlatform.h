/*
 * Declares a class for each platform service and answers in place for those Linux lacks: sharing
 * returns false, and Apple sign-in calls back at once, before signIn() returns, with nothing. The
 * window manager and the SQLite access are the ones that keep fields. The SQLite access gives a
 * backend name only after selectBackend(), and the window manager reaches its window and listeners
 * through pointers it does not own.
 */
#pragma once

#include "core/platform/PlatformServices.h"

#include <QPointer>
#include <vector>

class QMainWindow;

// Linux implementations of the platform services.

class LinuxCrashCatching : public ICrashCatching {
public:
    void install(std::function<void(const QString&, const QString&)> onError) override;
};

class LinuxDeviceInfo : public IDeviceInfo {
public:
    DeviceInfo info() const override;
};

class LinuxDeviceLocale : public IDeviceLocale {
public:
    QStringList preferredLanguages() const override;
};

class LinuxFileSaving : public IFileSaving {
public:
    // Gives the path really written, which can differ from the asked name when that was taken, so
    // callers should show or open this one.
    std::optional<QString> save(const QString& folder, const QString& fileName, const QByteArray& bytes) override;
};

class LinuxFileSelection : public IFileSelection {
public:
    void pickFile(QWidget* parent, const QString& title, const QStringList& nameFilters,
                  std::function<void(std::optional<QString>)> done) override;
};

class LinuxPackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override;
};

class LinuxAppPaths : public IAppPaths {
public:
    QString documentsDir() const override;
    QString downloadsDir() const override;
    QString supportDir() const override;
};

class LinuxScreenInfo : public IScreenInfo {
public:
    QSize availableSize() const override;
    double devicePixelRatio() const override;
};

// No share sheet on Linux desktops: callers save the file instead.
class LinuxSharing : public ISharing {
public:
    bool shareFile(const QString&, const QString&) override { return false; }
};

// Sign in with Apple does not exist on Linux.
class UnsupportedAppleSignIn : public IAppleSignIn {
public:
    bool isAvailable() const override { return false; }
    void signIn(std::function<void(std::optional<AppleCredential>)> done) override { done(std::nullopt); }
};

class LinuxSqliteAccess : public ISqliteAccess {
public:
    // Only records the choice; no database is opened and no driver is loaded here.
    void selectBackend() override { _selected = true; }
    QString backendName() const override { return _selected ? QStringLiteral("QSQLITE") : QString(); }

private:
    bool _selected = false;
};

class LinuxUrlLauncher : public IUrlLauncher {
public:
    bool canLaunch(const QUrl& url) const override;
    bool launch(const QUrl& url) override;
};

// Wraps the host's main window: keeps it hidden until show(), reports every
// resize to the listeners.
class LinuxWindowManager : public QObject, public IWindowManager {
    Q_OBJECT
public:
    explicit LinuxWindowManager(QMainWindow* window);

    // Nothing is left to prepare: the constructor already hooks the window's events.
    void ensureInitialized() override {}
    void waitUntilReadyToShow(std::function<void()> ready) override;
    void setSize(QSize size) override;
    QSize size() const override;
    void setMinimumSize(QSize size) override;
    void center() override;
    void show() override;
    bool isVisible() const override;
    void addListener(IWindowListener* listener) override;
    void removeListener(IWindowListener* listener) override;
    void setContent(QWidget* content) override;
    QWidget* window() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Becomes null by itself when the window is destroyed, which is why the methods test it before
    // use.
    QPointer<QMainWindow> _window;
    // Called in the order they were added. A listener has to remove itself before it is destroyed,
    // since the next resize calls it through this pointer.
    std::vector<IWindowListener*> _listeners;
};
