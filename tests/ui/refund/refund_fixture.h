#pragma once

#include "support/KitWindow.h"
#include "ui/base/Navigator.h"
#include "ui/baoxiao/BxRoutes.h"
#include "ui/bill/bill_detail_fixture.h"
#include "ui/refund/RefundRoutes.h"
#include "ui/refund/RefundSubmitPage.h"
#include "ui/widget/buttons.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

// The bill detail fixture (user "A", book 7, fake server, account events)
// plus the events a refund sends, a shown window and the refund answer.
class RefundTestBase : public BillDetailTestBase {
protected:
    static inline const QString kRefundPath = QStringLiteral("/bill/refund2");

    void SetUp() override {
        BillDetailTestBase::SetUp();
        RefundRoutes::instance() = RefundRoutes::defaults();
        BxRoutes::instance() = BxRoutes::defaults();
        for (const char* name : {"bill.add", "bill.edit", "bill.main_refresh_local"}) {
            const QString n = QString::fromLatin1(name);
            auto h = EventBus::makeHandler([this, n](const EventPayload& p) {
                if (const auto* b = std::any_cast<Bill>(&p))
                    events << QStringLiteral("%1 %2").arg(n).arg(b->id);
                else
                    events << n;
            });
            EventBus::eventBus().addListener(n, h);
            _refundHandlers.emplace_back(n, h);
        }
        window = std::make_unique<KitWindow>(QSize(900, 800));
    }

    void TearDown() override {
        for (const auto& [name, h] : _refundHandlers) EventBus::eventBus().removeListener(name, h);
        window.reset();
        RefundRoutes::instance() = RefundRoutes::defaults();
        BxRoutes::instance() = BxRoutes::defaults();
        BillDetailTestBase::TearDown();
    }

    // The refund form on top of the window, or null.
    RefundSubmitPage* page() const { return qobject_cast<RefundSubmitPage*>(window->navigator()->currentPage()); }

    // Opens the form for a new refund and lets its delayed loads run.
    RefundSubmitPage* openNew(const Bill& source) {
        RefundSubmitPage::newRefund(window->home(), source);
        letDelayedLoadsRun();
        return page();
    }
    // The form reads its account and source bill a fixed moment after it
    // opens: once that moment has passed (timers may fire a little late),
    // one more turn of the event loop runs them, however loaded the machine.
    static void letDelayedLoadsRun() {
        QElapsedTimer opened;
        opened.start();
        (void)waitUntil([&] { return opened.elapsed() > RefundSubmitPage::kLoadDelayMs * 2; });
        pumpEvents();
    }

    // The ec 200 answer with the given bills.
    static Json answer(const QList<Bill>& bills) {
        Json list = Json::array();
        for (const Bill& b : bills) list.push_back(b.toJson());
        return Json{{"ec", 200}, {"data", {{"list", list}}}};
    }

    // The refund bill the server makes for a source bill.
    static Bill refundBill(qint64 id, const Bill& source, double money, qint64 assetId) {
        Bill r = bill(id, Bill::TYPE_REFUND, money);
        r.assetid = assetId;
        extraOf(r).refundsid = source.id;
        return r;
    }

    // Presses save and waits until the server's answer was handled.
    void saveAndWait() {
        QTest::mouseClick(page()->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return !page() || !page()->isSaving(); }));
        EXPECT_TRUE(waitForRequests());
    }

    // The "v" map of the only refund request.
    Json sentValue() const {
        const auto reqs = server->requestsTo(kRefundPath);
        if (reqs.size() != 1) return Json();
        return Json::parse(reqs.front().field(QStringLiteral("v")).toStdString());
    }

    std::unique_ptr<KitWindow> window;

private:
    std::vector<std::pair<QString, EventHandler>> _refundHandlers;
};
