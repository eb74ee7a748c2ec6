#pragma once

#include "../asset_server_fixture.h"
#include "bean/Bill.h"
#include "core/EventBus.h"
#include "database/BillDao.h"
#include "ui/asset/debtloan/home/DebtLoanHomePage.h"
#include "ui/base/Navigator.h"
#include "ui/widget/VLRefreshButton.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>

// Debt records, money accounts and a bill server that acknowledges or
// refuses uploads; records the debt events the pages send, in order.
class DebtPageTest : public AssetServerTest {
protected:
    void SetUp() override {
        AssetServerTest::SetUp();
        for (const char* name : {"bill.add", "asset.detail_change_single", "asset.submit", "asset.refresh_debt_local",
                                 "bill.on_sync_success"}) {
            const QString n = QString::fromLatin1(name);
            auto h = EventBus::makeHandler([this, n](const EventPayload& p) {
                QString text = n;
                if (const Asset* a = std::any_cast<Asset>(&p)) text += QStringLiteral(" %1").arg(a->assetId);
                if (const Bill* b = std::any_cast<Bill>(&p)) text += QStringLiteral(" type %1").arg(b->type);
                debtEvents << text;
            });
            EventBus::eventBus().addListener(n, h);
            _debtHandlers.emplace_back(n, h);
        }
    }
    void TearDown() override {
        for (const auto& [name, h] : _debtHandlers) EventBus::eventBus().removeListener(name, h);
        AssetServerTest::TearDown();
    }

    static Asset record(qint64 id, qint64 stype, double balance, std::optional<double> principal,
                        std::optional<double> repaid = std::nullopt, qint64 incount = 1, qint64 status = 0) {
        Asset a;
        a.assetId = id;
        a.userid = QStringLiteral("A");
        a.name = QStringLiteral("小王%1").arg(id);
        a.type = Asset::TYPE_DEBT;
        a.stype = stype;
        a.money = balance;
        a.incount = incount;
        a.status = status;
        a.createtime = 1765000000 + id;
        if (principal) {
            LoanInfo l;
            l.money = principal;
            l.totalpay = repaid;
            l.startdate = QStringLiteral("2026-11-0%1").arg(id % 9 + 1);
            a.loanInfo = l;
        }
        return a;
    }
    static Asset funds(qint64 id, double money, const char* name = "银行卡") {
        Asset a;
        a.assetId = id;
        a.userid = QStringLiteral("A");
        a.name = QString::fromUtf8(name);
        a.type = Asset::TYPE_FUNDS;
        a.stype = 12;
        a.money = money;
        a.createtime = 1700000000 + id;
        return a;
    }
    static Asset storedAsset(qint64 id) {
        auto a = AssetDao().findById(Json(static_cast<std::int64_t>(id)));
        EXPECT_TRUE(a) << id;
        return a.value_or(Asset());
    }
    static double balanceOf(qint64 id) { return storedAsset(id).money; }
    static QList<Bill> storedBills() {
        return BillDao().listAll(QStringList{QStringLiteral("userid")}, {QStringLiteral("A")}, {{QStringLiteral("time")}})
            .value_or(QList<Bill>());
    }

    // The ids of the bills an upload carried.
    static QList<qint64> uploadedIds(const FakeServer::Request& r) {
        const Json v = Json::parse(r.field(QStringLiteral("v")).toStdString());
        const Json bills = Json::parse(v["bills"]["changelist"].get<std::string>());
        QList<qint64> ids;
        for (const Json& b : bills) ids << b["id"].get<qint64>();
        return ids;
    }
    // Uploads are acknowledged (true) or refused with a server error.
    void acceptUploads(bool accept) {
        if (!accept) {
            server->replyJson(kSync, Json{{"ec", 500}, {"em", "busy"}});
            return;
        }
        server->replyWith(kSync, [](const FakeServer::Request& r) {
            Json ids = Json::array();
            for (qint64 id : uploadedIds(r)) ids.push_back(id);
            FakeServer::Reply reply;
            reply.body = QByteArray::fromStdString(
                Json{{"ec", 200}, {"data", {{"bill", {{"new_ids", ids}, {"update_ids", Json::array()}}}}}}.dump());
            return reply;
        });
    }
    size_t uploads() const { return server->requestsTo(kSync).size(); }

    // Pushes the page and lets what it puts off until after the first frame
    // run.
    template <typename P>
    P* push(P* page) {
        window->navigator()->push(page);
        runDeferred();
        return page;
    }
    static bool debtListBusy(const DebtLoanHomePage* list) {
        auto* refresh = list ? list->findChild<VLRefreshAppBarButton*>(QStringLiteral("debtLoanRefresh")) : nullptr;
        return refresh && refresh->isRefreshing();
    }
    // Waits until the debts list has its rows and, when it asked the
    // server, the answer. Its first load starts after the first frame.
    static void settleDebtList(DebtLoanHomePage* list) {
        runDeferred();
        QPointer<DebtLoanHomePage> guard(list);
        EXPECT_TRUE(waitUntil([guard] { return !debtListBusy(guard); })) << "the debts list is still asking";
    }
    DebtLoanHomePage* openDebtList(qint64 stype, int status = 0) {
        auto* list = push(new DebtLoanHomePage(stype, status));
        settleDebtList(list);
        return list;
    }
    template <typename T = QWidget>
    static T* child(QWidget* page, const char* name) {
        auto* w = page->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void type(QWidget* page, const char* field, const QString& text) {
        auto* f = child<QLineEdit>(page, field);
        if (!f) return;
        f->clear();
        f->setFocus();
        // QTest types Latin-1 keys only; other text goes in as an input method would put it.
        bool latin = true;
        for (QChar c : text) latin = latin && c.unicode() < 128;
        if (latin)
            QTest::keyClicks(f, text);
        else
            f->insert(text);
    }
    // Presses save and waits until the page closed (and is gone) or its work
    // ended with the page still open. A refused input ends it at once.
    template <typename P>
    void save(QPointer<P>& page, const char* button) {
        ASSERT_NE(page, nullptr) << button;
        clickCentre(child(page, button));
        EXPECT_TRUE(waitUntil([&page] { return !page || !page->isBusy(); })) << button;
    }

    static inline const QString kSync = QStringLiteral("/bill/syncall");
    QStringList debtEvents;

private:
    std::vector<std::pair<QString, EventHandler>> _debtHandlers;
};
