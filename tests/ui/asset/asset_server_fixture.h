#pragma once

#include "account/AccountManager.h"
#include "bean/Asset.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "database/AssetDao.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/baoxiao/BxRoutes.h"
#include "ui/base/OverlayHost.h"
#include "ui/common/VLDialogReact.h"
#include "ui/home/HomeRoutes.h"
#include "utils/functions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

// Signed in as "A", the request layer pointed at a fake server, a window
// to show screens in; records the account events the screens send.
class AssetServerTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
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
        BxRoutes::instance() = BxRoutes::defaults();
        AssetRoutes::instance() = AssetRoutes::defaults();
        HomeRoutes::instance() = HomeRoutes::defaults();
        window = std::make_unique<KitWindow>(QSize(900, 800));
        for (const char* name : {"bill.main_refresh_local", "asset.refresh_local", "asset.delete"}) {
            const QString n = QString::fromLatin1(name);
            auto h = EventBus::makeHandler([this, n](const EventPayload&) { events << n; });
            EventBus::eventBus().addListener(n, h);
            _handlers.emplace_back(n, h);
        }
    }
    void TearDown() override {
        for (const auto& [name, h] : _handlers) EventBus::eventBus().removeListener(name, h);
        window.reset();
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }

    // The server and the table always give an account a picture address.
    static Asset withIcon(Asset a) {
        if (!a.icon) a.icon = QString();
        return a;
    }
    static Json assetAnswer(const QList<Asset>& assets) {
        Json list = Json::array();
        for (const Asset& a : assets) list.push_back(withIcon(a).toJson());
        return Json{{"ec", 200}, {"data", Json{{"list", list}}}};
    }
    static Json ok() { return Json{{"ec", 200}, {"data", Json::object()}}; }
    static void store(const QList<Asset>& assets) {
        for (const Asset& a : assets) ASSERT_TRUE(AssetDao().insertOrReplace(withIcon(a)));
    }
    static void clickCentre(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    template <typename T>
    T* inOverlay(const char* name) const {
        OverlayRoute* top = window->overlay()->topRoute();
        return top ? top->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    void press(const char* name) {
        auto* b = inOverlay<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        pumpEvents(300);
    }

    std::unique_ptr<FakeServer> server;
    std::unique_ptr<KitWindow> window;
    QStringList events;
    ToastRecorder toasts;

private:
    std::vector<std::pair<QString, EventHandler>> _handlers;
};
