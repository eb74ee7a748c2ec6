#pragma once

#include "stat_fixture.h"

#include "book/BookManager.h"
#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "database/BillDao.h"
#include "support/FakeServer.h"
#include "ui/statistics/BillStatPage.h"
#include "ui/statistics/StatRoutes.h"
#include "ui/statistics/mvp/bill_stat_contract.h"

#include <QStringList>
#include <memory>

// Records what the presenter hands its view: "local 12.00" style lines with
// the spending total, "none" for no figures.
class RecordingStatView : public StatView {
public:
    void onGetData(const std::optional<TimeRangeStatistics>& s) override {
        if (!s) {
            calls << QStringLiteral("none");
            return;
        }
        calls << QStringLiteral("spend ") + QString::number(s->totalspend.value_or(0), 'f', 2);
        last = s;
    }
    QStringList calls;
    std::optional<TimeRangeStatistics> last;
};

namespace stat_answers {

inline const QString kFull = QStringLiteral("/stat/full2");
inline const QString kByCate = QStringLiteral("/bill/listbycate");
inline const QString kByParent = QStringLiteral("/bill/listbyparentcate");
inline const QString kByDay = QStringLiteral("/bill/listbydayv2");
inline const QString kByMember = QStringLiteral("/bill/listbymember");

// A stat/full2 answer with the totals and, when given, the period's bills.
inline Json full(double spend, double income, const QList<Bill>& bills = {}) {
    Json data = {{"totalspend", spend}, {"totalincome", income}, {"catebills", Json::array()}};
    Json list = Json::array();
    for (const Bill& b : bills) list.push_back(b.toJson());
    data["billlist"] = list;
    return Json{{"ec", 200}, {"data", data}};
}

// A bill list answer ("listbycate" and the like).
inline Json bills(const QList<Bill>& list) {
    Json rows = Json::array();
    for (const Bill& b : list) rows.push_back(b.toJson());
    return Json{{"ec", 200}, {"data", Json{{"list", rows}}}};
}

}  // namespace stat_answers

// Waits until the statistics page neither loads nor waits to, and has laid
// out what it shows. A load asked for while another ran (or the first one,
// on opening) starts one turn of the event loop after that: settled once the
// layout's turns after the end start nothing. What the page replaced is
// deleted.
inline void settleStatPage(BillStatPage* page) {
    do {
        ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        ASSERT_TRUE(waitForLayout());
    } while (page->isLoading());
}

// Logged in as Alice with book 5 current, Shanghai time, the clock at
// 2026-03-10 12:00, the request layer pointed at a fake server.
class StatPageTestBase : public StatTestBase {
protected:
    void SetUp() override {
        StatTestBase::SetUp();
        BookManager::resetForTests();
        ASSERT_TRUE(BookManager::bookManager().switchBook(stat_fixture::book(5), false));
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<Package>());
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        StatRoutes::instance() = StatRoutes::defaults();
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        StatRoutes::instance() = StatRoutes::defaults();
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        BookManager::resetForTests();
        StatTestBase::TearDown();
    }

    static void store(const QList<Bill>& bills) { ASSERT_TRUE(BillDao().saveAll(bills)); }

    std::unique_ptr<FakeServer> server;
    ToastRecorder toasts;

private:
    class Package : public IPackageInfo {
    public:
        PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
    };
};
