/*
 * Gives login tests a logged-out app whose requests go to a local fake server. SetUp clears the
 * shared managers, starts the server, points the API host at it and scripts the answers; derived
 * fixtures run it first and then replace single answers. TearDown undoes this in turn, ending
 * client and server before the managers are reset.
 */
#pragma once

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/HostConfig.h"
#include "core/UserApiConfigs.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "core/platform/SignInKit.h"
#include "support/CategoryAnswers.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"

#include <functional>
#include <memory>

class LoginPackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

// Logged out, no book chosen, the fake server as the API host answering
// every request of a login with success: the user "u42" with token "tok-a".
class LoginServerTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        UserApiConfigs::resetForTests();
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<LoginPackageInfo>());
        // A client kept from an earlier test must not carry over to this test's server.
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        const Json login{{"ec", 200}, {"data", {{"user", {{"id", "u42"}, {"name", "Ann"}}}, {"token", "tok-a"}}}};
        for (const char* path : {"/account/login", "/account/loginwx", "/account/bind"})
            server->replyJson(QString::fromLatin1(path), login);
        // The remaining answers succeed with empty content, so a login can run to its end without
        // storing categories or books.
        server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({}));
        server->replyJson(QStringLiteral("/client/init"), Json{{"ec", 200}, {"data", Json::object()}});
        server->replyJson(QStringLiteral("/book/list"), Json{{"ec", 200}, {"data", {{"list", Json::array()}}}});
    }
    void TearDown() override {
        // Objects waiting in deleteLater go first, while the server and the managers they may use
        // still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SignInKit::install(nullptr);
        AbsRequest::dropCachedClient();
        // Lets work already queued finish before the server goes.
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
    // Runs the event loop until the condition holds (or the wait runs out).
    static void waitFor(const std::function<bool()>& done) { (void)waitUntil(done); }

    std::unique_ptr<FakeServer> server;
    ToastRecorder toasts;
};
