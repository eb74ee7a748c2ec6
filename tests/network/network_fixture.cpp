#include "network_fixture.h"

#include "core/network/request_environment.h"

namespace {
QString g_host;
}

void NetworkTest::SetUp() {
    AppTestBase::SetUp();
    Platform::registerPackageInfo(std::make_shared<FakePackageInfo>());
    Platform::registerDeviceInfo(std::make_shared<FakeDeviceInfo>());
    Platform::registerScreenInfo(std::make_shared<FakeScreenInfo>());
    windowManager->_size = QSize(800, 600);
    AbsRequest::dropCachedClient();
    server = std::make_unique<FakeServer>();
    toasts = std::make_unique<ToastRecorder>();
    useHost(server->baseUrl());
    auto logouts = _logouts;
    request_environment::setLogoutHookForNow([logouts] { ++*logouts; });
}

void NetworkTest::TearDown() {
    AbsRequest::dropCachedClient();
    request_environment::setHostHookForNow({});
    request_environment::setLogoutHookForNow({});
    pumpEvents(10);  // deferred deletions of replies and clients
    toasts.reset();
    server.reset();
    AppTestBase::TearDown();
}

void NetworkTest::useHost(const QString& baseUrl) {
    g_host = baseUrl;
    request_environment::setHostHookForNow([] { return g_host; });
}

APIResult NetworkTest::send(const AbsRequest& request, int timeOutInSec, int waitMs) {
    std::optional<APIResult> result = runTask(request.post(timeOutInSec), waitMs);
    EXPECT_TRUE(result.has_value()) << "the request did not finish";
    return result.value_or(APIResult());
}

void NetworkTest::signIn(const QString&, const QString&) {}
