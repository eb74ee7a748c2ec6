#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>
#include <optional>

// The newest build as the upgrade feed describes it.
struct UpgradeVersionInfo {
    QString title;
    std::optional<QString> versionName;
    std::optional<qint64> versionCode;
    qint64 minVersionCode = -1;
    qint64 maxVersionCode = -1;
    std::optional<QStringList> changeLogs;
    std::optional<QString> downloadUrl;

    // Whether a build with this number should be offered this version: inside
    // the [min, max] range when the feed gives one, else below versionCode.
    // Throws std::runtime_error when the feed lacks what the rule needs.
    bool offersTo(qint64 buildNumber) const;
};

// The record of a feed object; nothing when one of "versionName",
// "versionCode", "changeLogs" and "downloadUrl" is missing. A value of the
// wrong kind throws (Json::type_error).
std::optional<UpgradeVersionInfo> _FromJson(const Json& feed);
// The change-log lines: each element's text; none when not a list.
QStringList _parseJsonLogs(const Json& feed);
