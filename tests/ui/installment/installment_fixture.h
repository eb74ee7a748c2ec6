#pragma once

#include "core/Clock.h"
#include "utils/functions.h"
#include "support/KitWindow.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/asset/run_deferred.h"
#include "ui/base/base.h"
#include "ui/bill/bill_detail_fixture.h"
#include "ui/installment/InstallmentSubmitPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

// Logged in as "A" against the fake server (the bill detail fixture), a
// shown window, the clock at 14 December 2026 20:00, and the events the
// form sends recorded by name.
class InstallmentTestBase : public BillDetailTestBase {
protected:
    void SetUp() override {
        BillDetailTestBase::SetUp();
        InstallmentRoutes::instance() = InstallmentRoutes::defaults();
        for (const char* name : {"install_refresh_loc", "asset.refresh_force", "bill.main_refresh_local"}) {
            const QString n = QString::fromLatin1(name);
            auto h = EventBus::makeHandler([this, n](const EventPayload&) { events << n; });
            EventBus::eventBus().addListener(n, h);
            _formHandlers.emplace_back(n, h);
        }
        window = std::make_unique<KitWindow>(QSize(900, 800));
    }

    void TearDown() override {
        for (const auto& [name, h] : _formHandlers) EventBus::eventBus().removeListener(name, h);
        window.reset();
        InstallmentRoutes::instance() = InstallmentRoutes::defaults();
        BillDetailTestBase::TearDown();
    }

    InstallmentSubmitPage* form() const {
        return qobject_cast<InstallmentSubmitPage*>(window->navigator()->currentPage());
    }
    InstallmentSubmitPage* openForm() {
        gotoPage(window->home(), new InstallmentSubmitPage());
        runDeferred();
        return form();
    }
    template <typename T>
    T* top() const {
        OverlayRoute* r = window->overlay()->topRoute();
        return r ? r->findChild<T*>() : nullptr;
    }
    // Clicks; what the click opens or puts off until after it has run when
    // this returns. Answers from the server are the caller's to wait for.
    static void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        runDeferred();
    }
    // Waits until the list sheet on top has its rows (from the server too
    // when it asked).
    template <typename T>
    T* loadedSheet() const {
        EXPECT_TRUE(waitUntil([this] { return top<T>() && !top<T>()->isLoading(); })) << "the sheet did not load";
        return top<T>();
    }
    template <typename T = QWidget>
    T* child(const QString& name) const {
        return form() ? form()->findChild<T*>(name) : nullptr;
    }
    QStringList toastTexts() const {
        QStringList out;
        for (const auto& t : toasts.toasts()) out << t.text;
        return out;
    }

    FakeClock clock{QDateTime(QDate(2026, 12, 14), QTime(20, 0)).toMSecsSinceEpoch()};
    std::unique_ptr<KitWindow> window;

private:
    std::vector<std::pair<QString, EventHandler>> _formHandlers;
};
