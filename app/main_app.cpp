#include "main_app.h"

#include "ui/common/DatePickerWidget.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Configs.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "core/network/proxy_settings.h"
#include "core/platform/PlatformServices.h"
#include "core/platform/window_fit.h"
#include "generated/LocalizationScope.h"
#include "ui/home/HomePage.h"
#include "ui/root/MainAppWidget.h"
#include "utils/crash/catcher.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/common/VLDialogReact.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ToastOverlay.h"
#include "utils/functions.h"
#include "utils/money/VLMoneyFormatter.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QLoggingCategory>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <optional>

namespace {

// The host made its window before the texts' language was chosen, so the
// window took the system's locale, and every screen put into it inherits
// that: month and weekday names would follow the system (Dezember, Mo.) on
// a Chinese screen. Windows that chose no locale of their own read the
// default again, which the catalogue's loading set to the texts' language.
void followTheTextsLocale() {
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->testAttribute(Qt::WA_SetLocale)) window->unsetLocale();
}

// Saves the window size after every resize, for the next start.
class HomeWindowListener : public IWindowListener {
public:
    void onWindowResized() override {
        auto* wm = Platform::windowManager();
        if (!wm) return;
        const QSize s = wm->size();
        KV::saveSysDouble(QStringLiteral("window_last_w"), s.width());
        KV::saveSysDouble(QStringLiteral("window_last_h"), s.height());
    }
};

// A stored window width or height; one no window can have (a damaged or
// edited settings file) counts as absent.
int storedWindowExtent(const QString& key, int fallback) {
    const std::optional<double> stored = KV::getSysDouble(key);
    if (!stored || !std::isfinite(*stored) || *stored < 1 || *stored > QWIDGETSIZE_MAX) return fallback;
    return int(*stored);
}

}  // namespace

void AppEngine::applyLoggingDefaults() { QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false")); }

QIcon AppEngine::appWindowIcon() {
    // Drawn from the vector picture at the sizes desktops ask for, without
    // depending on an icon-engine plug-in.
    QSvgRenderer renderer(QStringLiteral(":/assets/velmora_icon.svg"));
    QIcon icon;
    if (!renderer.isValid()) return icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, size, size));
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

AppEngine::AppEngine(QObject* parent) : QObject(parent) {}

void AppEngine::start() {
    QTimer::singleShot(0, this, [] { main(); });
}

void AppEngine::_init() {
    Configs::init();
    // Number marks of money texts, before anything formats an amount.
    VLMoneyFormatter::initFromNative();
    if (auto* sqlite = Platform::sqlite()) sqlite->selectBackend();
}

void AppEngine::initWindow() {
    auto* wm = Platform::windowManager();
    if (!wm) return;
    wm->ensureInitialized();
    wm->waitUntilReadyToShow([wm] {
        // The first and every restored size fit the screen's free area: a
        // size saved on a larger screen, or at another scale factor, would
        // open the window partly off the screen.
        QSize available;
        if (auto* screen = Platform::screenInfo()) available = screen->availableSize();
        const QSize wanted(storedWindowExtent(QStringLiteral("window_last_w"), 1200),
                           storedWindowExtent(QStringLiteral("window_last_h"), 700));
        wm->setMinimumSize(window_fit::fitMinimumToArea(QSize(400, 500), available));
        wm->setSize(window_fit::fitToArea(wanted, available));
        wm->center();
        static HomeWindowListener listener;
        wm->addListener(&listener);
        wm->show();
    });
}

void AppEngine::main() {
    _init();
    if (!KV::init()) qWarning() << "start-up: settings store unavailable";
    // Read beside the window from now on, before any request asks for it.
    proxy_settings::install(QUrl(HostConfig::getAPIHost()));
    // The ledger opens now, so a file that cannot be used is told on the
    // first screen instead of looking like an empty ledger. Its pages are
    // checked by the root screen once the first frame is shown.
    if (!DBProvider::db().database())
        qWarning().noquote() << "start-up: ledger unavailable:" << DBProvider::db().openError();
    AccountManager::init();
    BookManager::init();
    initWindow();

    // Last: the root screen runs under the crash handler.
    initCatcher(&AppEngine::startRoot);
}

void AppEngine::tellIfSettingsWereReset() {
    // Unreadable settings were set aside and the start began without them,
    // which also signs the user out: say so once rather than leave it a riddle.
    if (KV::takeResetNotice()) {
        functions::toast(QStringLiteral("设置文件已损坏，已恢复为默认设置（损坏的文件已保留），如需请重新登录"), 5000);
    }
}

void AppEngine::startRoot() {
    // The texts of every screen come from the catalogue of the device's
    // language, so it is installed before the root screen is built.
    LocalizationScope::setUpFromDevice();
    followTheTextsLocale();
    registerHomePage();
    auto* root = new MainAppWidget();
    root->setWindowTitle(QStringLiteral("VelmoraHD"));
    QApplication::setWindowIcon(appWindowIcon());
    // The look (stored choice or the system's) and the toasts of the window.
    ThemeManager::instance().attach(root);
    ToastOverlay::install(root);
    tellIfSettingsWereReset();
    installDialogReactHook();
    installDatePickerHook();
    if (auto* wm = Platform::windowManager()) {
        wm->setContent(root);
        if (auto* w = wm->window()) w->setWindowTitle(QStringLiteral("VelmoraHD"));
    }
    root->start();
}
