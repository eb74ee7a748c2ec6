/*
 * Builds the surroundings in which currency code can run without a real server or account, and the
 * small values the tests feed it. The builders turn short literals into rates, maps, amounts,
 * accounts and server answers. The base fixture clears the global state before and after each
 * test, because settings, the account, the host and the converter's busy mark outlive a single
 * test.
 */
#pragma once

// The currency tests' stage: signed-out start, the fake server as the API
// host, toasts recorded, and a few ways to write rates.
#include "account/AccountManager.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "database/CurrencyDao.h"
#include "support/FakeServer.h"
#include "utils/functions.h"
#include "support/TestSupport.h"
#include "ui/currency/CurrencyConvertor.h"
#include "ui/currency/CurrencyManagePresenter.h"

#include <QDateTime>
#include <memory>

namespace {

inline Currency rate(const char* code, double price, qint64 iscommon = 0) {
    Currency c;
    c.symbol = QString::fromLatin1(code);
    c.name = c.symbol;
    c.sign = c.symbol;
    c.baseprice = price;
    c.iscommon = iscommon;
    c.pricetime = 1765000000;
    return c;
}

// A missing price stores the code without a record, which differs from a record at rate 0.
inline CurrencyMap mapOf(std::initializer_list<std::pair<const char*, std::optional<double>>> rates) {
    CurrencyMap m;
    for (const auto& [code, price] : rates)
        m.set(QString::fromLatin1(code), price ? std::optional<Currency>(rate(code, *price)) : std::nullopt);
    return m;
}

inline AmountMap amountsOf(std::initializer_list<std::pair<const char*, double>> amounts) {
    AmountMap m;
    for (const auto& [code, v] : amounts) m.set(QString::fromLatin1(code), v);
    return m;
}

inline Json listAnswer(const QList<Currency>& list) {
    Json items = Json::array();
    for (const Currency& c : list) items.push_back(c.toJson());
    return Json{{"ec", 200}, {"data", {{"list", items}}}};
}

// A null code leaves the currency unset, while an empty one sets it to an empty text.
inline Asset accountIn(const char* code) {
    Asset a;
    a.assetId = 1;
    if (code) a.currency = QString::fromLatin1(code);
    return a;
}

class ConvertPackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

class CurrencyTestBase : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        UserApiConfigs::resetForTests();
        CurrencyConvertor::resetForTests();
        AccountManager::resetForTests();
        AccountManager::init();
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<ConvertPackageInfo>());
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        // Must follow the reset above, which would otherwise undo the address.
        HostConfig::updateConfigHost(server->baseUrl());
    }
    void TearDown() override {
        // The client goes before the server it talks to, and the events pumped next let pending
        // work finish while the server still exists.
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        CurrencyConvertor::resetForTests();
        AppTestBase::TearDown();
    }
    static void login() {
        User u;
        u.id = QStringLiteral("A");
        // A failed ASSERT leaves only this helper, so the calling test would carry on signed out.
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    size_t listRequests() const { return server->requestsTo(QStringLiteral("/currency/listv2")).size(); }

    std::unique_ptr<FakeServer> server;
    ToastRecorder toasts;
};

}  // namespace
