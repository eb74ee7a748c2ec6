/*
 * Builds and takes down the surroundings the import screen tests run in, and gives them helpers to
 * press, wait and look. Process-wide singletons are reset first, then comes the login, then the
 * server whose address goes to both the API host and the upload host, and the window after them,
 * since its pages use all of these. At the end listeners and window go before the server. A file
 * choice is whatever answer a test puts in the picker, and refresh events collect in a list in the
 * order they arrive.
 */
#pragma once

#include "account/AccountManager.h"
#include "bean/User.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/UserApiConfigs.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/common/VLDialogReact.h"
#include "ui/theme/ThemeManager.h"
#include "utils/image/ImageCache.h"
#include "utils/upload/ObjectStorageClient.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <functional>

// The file chooser of the tests: answers at once with the given path.
class PickedImportFile : public IFileSelection {
public:
    // Runs done before returning, so the caller's callback executes inside its own call. An unset
    // answer is handed on as nullopt.
    void pickFile(QWidget*, const QString&, const QStringList& filters,
                  std::function<void(std::optional<QString>)> done) override {
        ++asked;
        lastFilters = filters;
        done(answer);
    }
    std::optional<QString> answer;
    QStringList lastFilters;
    int asked = 0;
};

// Signed in as "A", the request layer and the object storage pointed at a
// fake server, a window to show the screens in; records the refresh events
// the import screens send.
class ImportScreenTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        UserApiConfigs::resetForTests();
        AccountManager::resetForTests();
        AccountManager::init();
        installDialogReactHook();
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        HostConfig::resetForTests();
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        ObjectStorageClient::instance().setUploadHostForTests(server->baseUrl());
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
        ImageCache::instance().setLoopbackOnlyForTests(true);
        picker = std::make_shared<PickedImportFile>();
        Platform::registerFileSelection(picker);
        window = std::make_unique<KitWindow>(QSize(900, 800));
        for (const char* name : {"bill.main_refresh_local", "bill.main_refresh_force", "asset.refresh_force"}) {
            const QString n = QString::fromLatin1(name);
            // The name is captured by value because the loop's string is gone when an event comes.
            // The captured this is why TearDown has to remove the handlers.
            auto h = EventBus::makeHandler([this, n](const EventPayload&) {
                events << n;
                // The event is listed before the hook runs, so a test's onEvent already finds it
                // in events.
                if (onEvent) onEvent(n);
            });
            EventBus::eventBus().addListener(n, h);
            _handlers.emplace_back(n, h);
        }
    }
    void TearDown() override {
        for (const auto& [name, h] : _handlers) EventBus::eventBus().removeListener(name, h);
        window.reset();
        // Objects given to deleteLater are destroyed here, while the server and the singletons
        // they may use still stand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Platform::registerFileSelection(nullptr);
        ObjectStorageClient::instance().setUploadHostForTests(std::nullopt);
        ImageCache::instance().setLoopbackOnlyForTests(false);
        ImageCache::instance().setRootForTests(std::nullopt);
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        AppTestBase::TearDown();
    }

    // Wraps data as a successful answer: ok({{"v", "x"}}) becomes {"ec":200,"data":{"v":"x"}}.
    static Json ok(Json data = Json::object()) { return Json{{"ec", 200}, {"data", std::move(data)}}; }
    // A null widget fails the test but returns from this helper only; the calling test goes on.
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    template <typename T>
    T* inOverlay(const char* name) const {
        // Only the topmost overlay is searched, so a sheet lying below it is not found. Null means
        // no overlay or no such child.
        OverlayRoute* top = window->overlay()->topRoute();
        return top ? top->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void press(const char* name) {
        auto* b = inOverlay<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        // Triggers the button without a mouse event, so unlike click() it works even where
        // something covers the button. A disabled button does nothing.
        b->click();
        EXPECT_TRUE(waitForLayout());
    }
    // Waits until the condition holds (or the wait runs out).
    static bool waitFor(const std::function<bool()>& done) { return waitUntil(done); }
    QWidget* currentPage() const { return window->navigator()->currentPage(); }
    // Keeps the picture of the window in the look and size, and checks
    // that every text on it stands out.
    // A sheet is checked on its own: the scrim dims what lies under it.
    void look(const QString& name, QWidget* checked = nullptr) {
        EXPECT_TRUE(waitForLayout());
        const QImage shot = screen_check::shot(window->window());
        QWidget* root = checked ? checked : window->window();
        const QImage own = checked ? screen_check::shot(checked) : shot;
        // The texts are joined so that a failure prints the ones that are hard to read, not just
        // their number.
        EXPECT_EQ(screen_check::lowContrastTexts(root, own).join('|').toStdString(), "") << name.toStdString();
        screen_check::keep(shot, QStringLiteral("import"), name);
    }

    std::unique_ptr<FakeServer> server;
    std::shared_ptr<PickedImportFile> picker;
    std::unique_ptr<KitWindow> window;
    QStringList events;
    std::function<void(const QString&)> onEvent;
    ToastRecorder toasts;

private:
    // Removal needs the same handler object that was added, so each is kept with its event name.
    std::vector<std::pair<QString, EventHandler>> _handlers;
};
