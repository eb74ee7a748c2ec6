#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// The crash-log records of the crash-reporting service's ingestion format.

struct AppCenterExceptionFrame {
    std::optional<QString> className;
    std::optional<QString> fileName;
    std::optional<QString> methodName;

    Json toJson() const;
};

struct AppCenterLogException {
    std::optional<QString> type;  // the error text
    std::vector<AppCenterExceptionFrame> frames;

    Json toJson() const;
};

struct AppCenterLogDevice {
    std::optional<QString> appVersion;
    std::optional<QString> appBuild;
    std::optional<QString> sdkName = QStringLiteral("appcenter.custom");
    std::optional<QString> sdkVersion = QStringLiteral("1.0.1");
    std::optional<QString> appNamespace;
    std::optional<QString> osName;
    std::optional<QString> osVersion;
    std::optional<int> osApiLevel;
    std::optional<QString> model;
    std::optional<QString> locale;
    std::optional<QString> timeZoneOffset;
    std::optional<QString> timeZone;
    std::optional<QString> screenSize;
    std::optional<QString> deviceId;

    Json toJson() const;
};

struct AppCenterLog {
    std::optional<QString> type;
    QDateTime timestamp;
    std::optional<QDateTime> appLaunchTimestamp;
    std::optional<AppCenterLogDevice> device;
    std::optional<QString> id;
    std::optional<QString> processId;
    std::optional<QString> userId;
    std::optional<bool> fatal;
    std::optional<AppCenterLogException> exception;

    Json toJson() const;
};

// UTC "2024-03-05 07:08:09.120Z"; three more digits only for non-zero
// microseconds, which QDateTime (millisecond precision) never has.
QString formatAppCenterTime(const QDateTime& time);

// Frames of a stack trace text: the first 20 lines, one frame per non-empty
// line; "null" when there is no stack trace.
std::vector<AppCenterExceptionFrame> parseStackTraceToAppCenterFrames(const std::optional<QString>& stackTrace);
AppCenterExceptionFrame parseStackFrame(const QString& line);
