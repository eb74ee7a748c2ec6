/*
 * Gives each network test a fresh fake server, fixed client facts and signed-out account state,
 * and recomputes request signatures without calling the signing code under test. SetUp drops the
 * cached client before naming the new host, since a client already built keeps its old address.
 */
#include "network_fixture.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"

#include <QCryptographicHash>

CommonRequest pingRequest() {
    CommonRequest r;
    r.path(QStringLiteral("client"), QStringLiteral("ping"));
    return r;
}

QString md5Hex(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// With the clock at 1700000000123 and build 751 the sum is 1700000000874, to which the addend,
// parsed from decimal text, is added before hashing.
QString expectedRequestId(qint64 nowMs, int build, const QString& pkg, const QString& ctrl, const QString& act) {
    const qint64 stamp = nowMs + build + QByteArray(build_settings::kSignClockAddend).toLongLong();
    return md5Hex(pkg + QString::number(stamp) + ctrl + act + QString::fromUtf8(build_settings::kSignRequestIdSalt));
}

// The id enters twice, once plain and once hashed with the encode salt, between ctrl and act.
QString expectedRequestToken(const QString& requestId, const QString& ctrl, const QString& act) {
    const QString encoded = md5Hex(requestId + QString::fromUtf8(build_settings::kSignEncodeSalt));
    return md5Hex(requestId + QString::fromUtf8(build_settings::kSignTokenSalt) + ctrl + encoded + act);
}

void NetworkTest::SetUp() {
    AppTestBase::SetUp();
    AccountManager::resetForTests();
    HostConfig::resetForTests();
    Platform::registerPackageInfo(std::make_shared<FakePackageInfo>());
    Platform::registerDeviceInfo(std::make_shared<FakeDeviceInfo>());
    Platform::registerScreenInfo(std::make_shared<FakeScreenInfo>());
    windowManager->_size = QSize(800, 600);
    AbsRequest::dropCachedClient();
    server = std::make_unique<FakeServer>();
    toasts = std::make_unique<ToastRecorder>();
    useHost(server->baseUrl());
    // The handler holds its own share of the counter and not the fixture, so the count stays valid
    // for as long as the handler exists.
    auto logouts = _logouts;
    EventBus::eventBus().addListener("account.change", EventBus::makeHandler([logouts](const EventPayload& p) {
        if (!std::any_cast<bool>(p)) ++*logouts;
    }));
}

void NetworkTest::TearDown() {
    AbsRequest::dropCachedClient();
    pumpEvents(10);  // deferred deletions of replies and clients
    toasts.reset();
    server.reset();
    AccountManager::resetForTests();
    HostConfig::resetForTests();
    AppTestBase::TearDown();
}

void NetworkTest::useHost(const QString& baseUrl) { HostConfig::updateConfigHost(baseUrl); }

APIResult NetworkTest::send(const AbsRequest& request, int timeOutInSec, int waitMs) {
    // When waitMs runs out the test is marked failed, yet a default result is returned so that the
    // caller can go on.
    std::optional<APIResult> result = runTask(request.post(timeOutInSec), waitMs);
    EXPECT_TRUE(result.has_value()) << "the request did not finish";
    return result.value_or(APIResult());
}

void NetworkTest::signIn(const QString& userId, const QString& token) {
    User user;
    user.id = userId;
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_TRUE(AccountManager::onPreLogin(user, token));
}
