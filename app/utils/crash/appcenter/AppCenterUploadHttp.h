#pragma once

#include "utils/crash/appcenter/AppCenterLog.h"

#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <memory>

// Posts crash logs to the service's log ingestion endpoint. One instance
// lives for the process (created on the first upload); it keeps its network
// access manager, so replies finishing late never outlive it.
class AppCenterUploadHttp {
public:
    static constexpr int kTimeoutMs = 15000;

    AppCenterUploadHttp(QUrl baseUrl, QString appSecret);

    // Sends {"logs": [log]}; true on status 200 with "status" "Success".
    QCoro::Task<bool> post(AppCenterLog log, QString installId);

    // The process-wide client with the build's address and secret.
    static AppCenterUploadHttp& shared();
    // Tests: replaces the process-wide client (nothing: back to the build's).
    static void setSharedForTests(std::unique_ptr<AppCenterUploadHttp> client);

    // The body is the service's JSON answer; everything else is a failure.
    static bool isSuccessAnswer(int status, const QByteArray& body);
    // https, or plain http to this machine only.
    static bool isAllowedTarget(const QUrl& url);

private:
    QUrl _logsUrl() const;

    QUrl _baseUrl;
    QString _appSecret;
    QNetworkAccessManager _network;

    static std::unique_ptr<AppCenterUploadHttp>& _shared();
};
