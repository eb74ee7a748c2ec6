#pragma once

#include "account/AccountManager.h"
#include "bean/Asset.h"
#include "bean/Bill.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "database/AssetDao.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "ui/asset/run_deferred.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/baoxiao/BxRoutes.h"
#include "ui/base/Navigator.h"
#include "ui/common/AbsListSheet.h"
#include "ui/base/OverlayHost.h"
#include "ui/common/VLDialogReact.h"
#include "ui/home/HomeRoutes.h"
#include "ui/theme/ThemeManager.h"
#include "utils/functions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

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
    // A synchronised bill of "A" on the account.
    static Bill syncedBill(qint64 id, qint64 type, double money, qint64 assetId) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("A");
        b.type = type;
        b.money = money;
        b.assetid = assetId;
        b.status = Bill::STATUS_SYNCED;
        return b;
    }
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
    // The account rows inside a list's content, top to bottom, by id.
    static QStringList rowIdsIn(QWidget* content) {
        QStringList out;
        for (AssetSwipeRow* r : content->findChildren<AssetSwipeRow*>())
            out << QString::number(static_cast<AbsAssetWidget*>(r->row())->asset().assetId);
        return out;
    }
    static AssetSwipeRow* rowIn(QWidget* content, qint64 id) {
        for (AssetSwipeRow* r : content->findChildren<AssetSwipeRow*>())
            if (static_cast<AbsAssetWidget*>(r->row())->asset().assetId == id) return r;
        return nullptr;
    }
    // Opens the screen (show) in a fresh window of each checked size in
    // both looks, checks that every text stands out, and keeps the picture
    // as <folder>/<prefix>_<look>_<width> for a look by eye (screen_check::keep).
    void lookInBothThemes(const QString& folder, const QString& prefix, const std::function<void()>& show,
                          const std::vector<QSize>& sizes = {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
        for (const bool dark : {false, true}) {
            ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
            for (const QSize size : sizes) {
                SCOPED_TRACE((dark ? "dark " : "light ") + std::to_string(size.width()));
                window = std::make_unique<KitWindow>(size);
                show();
                const QImage shot = screen_check::shot(window->window());
                EXPECT_EQ(screen_check::lowContrastTexts(window->window(), shot), QStringList());
                screen_check::keep(shot, folder,
                                   QStringLiteral("%1_%2_%3").arg(prefix, dark ? "dark" : "light").arg(size.width()));
            }
        }
        ThemeManager::instance().setValue(ThemeHelper::kWhite);
    }
    // Clicks the named button of the top dialog or sheet. What the click
    // starts (a request, a page) may take its time on a loaded machine:
    // callers wait for what they expect, or pass it as the condition.
    void press(const char* name) {
        QPointer<QAbstractButton> b = inOverlay<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        b->click();
        QCoreApplication::processEvents();
    }
    void press(const char* name, const std::function<bool()>& until) {
        press(name);
        EXPECT_TRUE(waitUntil(until)) << "after pressing " << name;
    }
    // Whether the list sheet on top, if any, has its rows (from the
    // database, and from the server when it asked).
    bool sheetsLoaded() const {
        OverlayRoute* top = window->overlay()->topRoute();
        auto* sheet = top ? top->findChild<AbsListSheetBase*>() : nullptr;
        return !sheet || !sheet->isLoading();
    }
    void settleSheets() { EXPECT_TRUE(waitUntil([this] { return sheetsLoaded(); })) << "a sheet is still loading"; }
    // The navigator's top page when it is a T.
    template <typename T>
    T* currentPageAs() const {
        return qobject_cast<T*>(window->navigator()->currentPage());
    }
    // The text of the named label of the top dialog or sheet.
    QString overlayText(const char* name) const {
        auto* l = inOverlay<QLabel>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }

    std::unique_ptr<FakeServer> server;
    std::unique_ptr<KitWindow> window;
    QStringList events;
    ToastRecorder toasts;

private:
    std::vector<std::pair<QString, EventHandler>> _handlers;
};
