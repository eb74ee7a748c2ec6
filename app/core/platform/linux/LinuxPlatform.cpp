/*
 * Answers the platform services from Qt and the build's constants: system and screen facts,
 * standard folders, saving and picking files, opening links and driving the main window. The
 * window manager is the part with state: it holds a guarded pointer to the window and the list of
 * listeners. Sizes asked of it pass through window_fit before they reach the window, and resizes
 * come back through an event filter that calls the listeners.
 */
#include "core/platform/linux/LinuxPlatform.h"

#include "build_settings.h"
#include "core/platform/window_fit.h"
#include "utils/file_write.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QMainWindow>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>

void LinuxCrashCatching::install(std::function<void(const QString&, const QString&)> onError) {
    // The application's crash handler does the catching itself (terminate
    // handler and guarded event delivery); nothing native to hook here.
    Q_UNUSED(onError);
}

DeviceInfo LinuxDeviceInfo::info() const {
    DeviceInfo d;
    d.brand = QStringLiteral("Linux");
    d.model = QStringLiteral("Linux");
    d.osName = QSysInfo::prettyProductName();
    // This is the kernel's version; the distribution's name is what prettyProductName() gives
    // above.
    d.osVersion = QSysInfo::kernelVersion();
    return d;
}

QStringList LinuxDeviceLocale::preferredLanguages() const { return QLocale::system().uiLanguages(); }

std::optional<QString> LinuxFileSaving::save(const QString& folder, const QString& fileName, const QByteArray& bytes) {
    if (!QDir().mkpath(folder)) return std::nullopt;
    const QDir dir(folder);
    const QFileInfo named(fileName);
    // Only the last suffix is split off, and the counter goes before it: "a.tar.gz" becomes
    // "a.tar_1.gz", and a name without a suffix, "notes", becomes "notes_1".
    const QString suffix = named.suffix().isEmpty() ? QString() : QLatin1Char('.') + named.suffix();
    // Names are made of the time in seconds, so two saves in one second ask
    // for the same name: the later one gets a counter instead of replacing
    // the earlier file. NewOnly makes the check and the creation one step.
    constexpr int kMaxCounter = 999;
    for (int counter = 0; counter <= kMaxCounter; ++counter) {
        const QString name =
            counter == 0 ? fileName : named.completeBaseName() + QLatin1Char('_') + QString::number(counter) + suffix;
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            // Only a taken name is worth another try. Any other failure to open, such as a folder
            // that cannot be written, would repeat for each counter, so it ends the save.
            if (QFileInfo::exists(path)) continue;
            return std::nullopt;
        }
        // A short write or a failed settle removes the file, so a caller told of a failure finds
        // no partial file under that name.
        if (file.write(bytes) != bytes.size() || !file_write::settle(file)) {
            file.close();
            file.remove();
            return std::nullopt;
        }
        return path;
    }
    // Reached when the plain name and all counters from 1 to 999 are taken.
    return std::nullopt;
}

void LinuxFileSelection::pickFile(QWidget* parent, const QString& title, const QStringList& nameFilters,
                                  std::function<void(std::optional<QString>)> done) {
    // A non-modal dialog: no nested event loop on the UI thread.
    auto* dialog = new QFileDialog(parent, title);
    // Nobody keeps the dialog pointer, so the dialog deletes itself once closed. The connections
    // below use it as their context and end with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!nameFilters.isEmpty()) dialog->setNameFilters(nameFilters);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done](const QString& f) { done(f); });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [done]() { done(std::nullopt); });
    // open() returns at once, so `done` runs later from the event loop: with the path after a
    // choice, with nothing after a cancel. What `done` captures has to live until then.
    dialog->open();
}

PackageInfo LinuxPackageInfo::info() const {
    PackageInfo p;
    p.appName = QStringLiteral("Velmora");
    p.packageName = QString::fromUtf8(build_settings::kPackageId);
    p.version = QString::fromUtf8(build_settings::kVersionName);
    p.buildNumber = QString::number(build_settings::kBuildNumber);
    return p;
}

QString LinuxAppPaths::documentsDir() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}
QString LinuxAppPaths::downloadsDir() const {
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}
// Qt builds this path from the organisation and application names, so these have to be set before
// the first call; otherwise the folder differs between calls.
QString LinuxAppPaths::supportDir() const {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QSize LinuxScreenInfo::availableSize() const {
    if (auto* s = QGuiApplication::primaryScreen()) return s->availableSize();
    // Without a screen the size is invalid (-1 by -1), which isEmpty() reports as empty.
    return {};
}
double LinuxScreenInfo::devicePixelRatio() const {
    if (auto* s = QGuiApplication::primaryScreen()) return s->devicePixelRatio();
    return 1.0;
}

// Looks at the form of the address only and does not ask the desktop for a handler:
// "example.com/page" has no scheme and gives false, while a well-formed address with an unknown
// scheme gives true.
bool LinuxUrlLauncher::canLaunch(const QUrl& url) const { return url.isValid() && !url.scheme().isEmpty(); }
bool LinuxUrlLauncher::launch(const QUrl& url) { return QDesktopServices::openUrl(url); }

LinuxWindowManager::LinuxWindowManager(QMainWindow* window) : _window(window) {
    if (_window) _window->installEventFilter(this);
}

// The timer is bound to this object: if the manager goes before the event loop gets to it, `ready`
// is not called.
void LinuxWindowManager::waitUntilReadyToShow(std::function<void()> ready) {
    // Ready once the event loop runs; queued so the caller returns first.
    QTimer::singleShot(0, this, [ready = std::move(ready)]() { ready(); });
}

void LinuxWindowManager::setSize(QSize size) {
    if (!_window) return;
    // Within the free area of the window's screen, frame included (the frame
    // is known once the window was shown; before that a title bar's worth).
    if (QScreen* screen = _window->screen() ? _window->screen() : QGuiApplication::primaryScreen()) {
        // resize() sets the size without the frame, so the frame is taken off the free area first.
        // Before the window is shown, a 1280 by 800 area leaves 1280 by 768, and a wanted 1400 by
        // 900 becomes just that.
        const QSize frame = _window->isVisible() ? _window->frameGeometry().size() - _window->geometry().size()
                                                 : QSize(0, 32);
        size = window_fit::fitToArea(size, screen->availableGeometry().size() - frame);
    }
    _window->resize(size);
}

QSize LinuxWindowManager::size() const { return _window ? _window->size() : QSize(); }

void LinuxWindowManager::setMinimumSize(QSize size) {
    if (!_window) return;
    // Unlike in setSize(), the frame is not taken off here: the minimum is held to the whole free
    // area.
    if (QScreen* screen = _window->screen() ? _window->screen() : QGuiApplication::primaryScreen())
        size = window_fit::fitMinimumToArea(size, screen->availableGeometry().size());
    _window->setMinimumSize(size);
}

void LinuxWindowManager::center() {
    if (!_window) return;
    QScreen* screen = _window->screen() ? _window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // The frame is centred, not the content, because move() places a top-level window by its
    // frame's corner.
    QRect frame = _window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    _window->move(frame.topLeft());
}

void LinuxWindowManager::show() {
    if (_window) _window->show();
}

bool LinuxWindowManager::isVisible() const { return _window && _window->isVisible(); }

void LinuxWindowManager::addListener(IWindowListener* listener) { _listeners.push_back(listener); }

void LinuxWindowManager::removeListener(IWindowListener* listener) {
    // Removes each entry of this listener, so one added twice is gone after a single call; an
    // unknown one changes nothing.
    std::erase(_listeners, listener);
}

void LinuxWindowManager::setContent(QWidget* content) {
    // The main window takes ownership of the content and deletes the central widget it had before.
    if (_window) _window->setCentralWidget(content);
}

QWidget* LinuxWindowManager::window() const { return _window; }

bool LinuxWindowManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize) {
        // A listener may add or remove listeners while it is called, which would invalidate a loop
        // over the member itself. The copy fixes who is called in this round: one removed
        // meanwhile is still called, one added waits for the next resize.
        const auto listeners = _listeners;
        for (auto* l : listeners) l->onWindowResized();
    }
    // The base class answers false, so the window still handles its own resize.
    return QObject::eventFilter(watched, event);
}
