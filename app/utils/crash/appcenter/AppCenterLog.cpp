/*
 * Serializes the crash-log records to JSON and parses stack trace text into the frames they carry.
 * AppCenterLog::toJson is the root and calls the device, exception and frame serializers in turn.
 * Most absent values are written as null, while a few keys are left out altogether. The frame
 * parser relies on the line layout that formatStackFrame produces.
 */
#include "utils/crash/appcenter/AppCenterLog.h"

#include <QTimeZone>

namespace {

Json textOrNull(const std::optional<QString>& v) { return v ? Json(v->toStdString()) : Json(nullptr); }

Json timeOrNull(const std::optional<QDateTime>& v) {
    return v ? Json(formatAppCenterTime(*v).toStdString()) : Json(nullptr);
}

}  // namespace

QString formatAppCenterTime(const QDateTime& time) {
    // The conversion to UTC must come first, because the appended Z declares the time to be UTC
    // whatever zone it came in.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
}

Json AppCenterExceptionFrame::toJson() const {
    Json j = Json::object();
    // An absent class or method drops its key, whereas an absent file name is kept as null.
    if (className) j["className"] = className->toStdString();
    j["fileName"] = textOrNull(fileName);
    if (methodName) j["methodName"] = methodName->toStdString();
    return j;
}

Json AppCenterLogException::toJson() const {
    Json j = Json::object();
    j["type"] = textOrNull(type);
    if (!frames.empty()) {
        Json list = Json::array();
        for (const auto& f : frames) list.push_back(f.toJson());
        j["frames"] = list;
    }
    return j;
}

Json AppCenterLogDevice::toJson() const {
    Json j = Json::object();
    j["appVersion"] = textOrNull(appVersion);
    j["appBuild"] = textOrNull(appBuild);
    j["sdkName"] = textOrNull(sdkName);
    j["sdkVersion"] = textOrNull(sdkVersion);
    j["appNamespace"] = textOrNull(appNamespace);
    j["osName"] = textOrNull(osName);
    j["osVersion"] = textOrNull(osVersion);
    j["osApiLevel"] = osApiLevel ? Json(*osApiLevel) : Json(nullptr);
    j["model"] = textOrNull(model);
    j["locale"] = textOrNull(locale);
    j["timeZoneOffset"] = textOrNull(timeZoneOffset);
    j["timeZone"] = textOrNull(timeZone);
    j["screenSize"] = textOrNull(screenSize);
    j["deviceId"] = textOrNull(deviceId);
    return j;
}

Json AppCenterLog::toJson() const {
    Json j = Json::object();
    j["type"] = textOrNull(type);
    j["timestamp"] = formatAppCenterTime(timestamp).toStdString();
    j["appLaunchTimestamp"] = timeOrNull(appLaunchTimestamp);
    j["id"] = textOrNull(id);
    j["processId"] = textOrNull(processId);
    const bool hasNamespace = device && device->appNamespace;
    // The package name serves as the process name; without a device or a package name the process
    // id takes its place.
    j["processName"] = textOrNull(hasNamespace ? device->appNamespace : processId);
    j["userId"] = textOrNull(userId);
    j["fatal"] = fatal ? Json(*fatal) : Json(nullptr);
    j["device"] = device ? device->toJson() : Json(nullptr);
    if (exception) j["exception"] = exception->toJson();
    return j;
}

AppCenterExceptionFrame parseStackFrame(const QString& line) {
    AppCenterExceptionFrame frame;
    // The frame number takes 8 characters, "#" included. A line without that prefix is kept whole
    // as the file name, so no text is lost.
    if (!line.startsWith(QLatin1Char('#')) || line.size() < 8) {
        frame.fileName = line;
        return frame;
    }
    const QString rest = line.mid(8);
    const QStringList parts = rest.split(QLatin1Char(' '));
    // After the prefix, "A::B.run (libx.so+0x12)" splits into class "A::B", method "run" and file
    // "(libx.so+0x12)". Any other count of spaces or points, as in a signature with template
    // arguments, puts the whole rest into fileName.
    if (parts.size() == 2) {
        const QStringList names = parts[0].split(QLatin1Char('.'));
        if (names.size() == 2) {
            frame.className = names[0];
            frame.methodName = names[1];
            frame.fileName = parts[1];
            return frame;
        }
    }
    frame.fileName = rest;
    return frame;
}

std::vector<AppCenterExceptionFrame> parseStackTraceToAppCenterFrames(const std::optional<QString>& stackTrace) {
    const QStringList lines = stackTrace.value_or(QStringLiteral("null")).split(QLatin1Char('\n'));
    std::vector<AppCenterExceptionFrame> frames;
    // The limit counts lines, not frames: empty lines among the first 20 use up a place.
    for (qsizetype i = 0; i < lines.size() && i < 20; ++i) {
        if (lines[i].isEmpty()) continue;
        frames.push_back(parseStackFrame(lines[i]));
    }
    return frames;
}
