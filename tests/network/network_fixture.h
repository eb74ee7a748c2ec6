#pragma once

#include "core/network/AbsRequest.h"
#include "core/network/CommonRequest.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"

#include <memory>

class FakePackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override {
        PackageInfo p;
        p.appName = QStringLiteral("Velmora");
        p.packageName = QStringLiteral("com.example.pkg");
        p.version = QStringLiteral("3.1.0 beta");
        p.buildNumber = QStringLiteral("751");
        return p;
    }
};

class FakeDeviceInfo : public IDeviceInfo {
public:
    DeviceInfo info() const override {
        DeviceInfo d;
        d.osVersion = QStringLiteral("6.1.0-13 (x86/64)");
        return d;
    }
};

class FakeScreenInfo : public IScreenInfo {
public:
    QSize availableSize() const override { return {1920, 1080}; }
    double devicePixelRatio() const override { return 1.5; }
};

// The operation most tests send: no parameters of its own.
CommonRequest pingRequest();

// The signature the server recomputes, from the clock value and the salts.
QString expectedRequestId(qint64 nowMs, int build, const QString& pkg, const QString& ctrl, const QString& act);
QString expectedRequestToken(const QString& requestId, const QString& ctrl, const QString& act);
QString md5Hex(const QString& text);

// Echoes the parser's input so tests see what the answer handling gave it.
class EchoParser : public AbsParser<Json> {
public:
    explicit EchoParser(std::optional<QString> key = std::nullopt) : AbsParser<Json>(std::move(key)) {}
    std::optional<Json> parseFromJson(const std::optional<Json>& json) const override {
        return json ? *json : Json();
    }
};

// A fake server on 127.0.0.1 behind the request layer, a recorder of toasts,
// and fake client facts.
class NetworkTest : public AppTestBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes a base URL the configured API host (clients already built keep
    // theirs).
    void useHost(const QString& baseUrl);
    APIResult send(const AbsRequest& request, int timeOutInSec = 0, int waitMs = 10000);
    // Signs a user in with the token.
    void signIn(const QString& userId, const QString& token);
    int logouts() const { return *_logouts; }

    std::unique_ptr<FakeServer> server;
    std::unique_ptr<ToastRecorder> toasts;
    std::shared_ptr<int> _logouts = std::make_shared<int>(0);
};
