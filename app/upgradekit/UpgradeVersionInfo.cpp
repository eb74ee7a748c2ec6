/*
 * Turns the parsed feed object into a record and applies the rule that says which builds it is
 * meant for. Values of the wrong kind throw, and UpgradeKit::_decide catches that and treats it as
 * no offer.
 */
#include "upgradekit/UpgradeVersionInfo.h"

#include <stdexcept>

namespace {

std::optional<QString> optText(const Json& v) {
    if (v.is_null()) return std::nullopt;
    return QString::fromStdString(v.get<std::string>());
}

std::optional<qint64> optInt(const Json& v) {
    if (v.is_null()) return std::nullopt;
    // Checked by hand because get would silently convert a fraction, turning 52.7 into 52.
    if (!v.is_number_integer()) throw std::runtime_error("upgrade feed: an integer is required");
    return v.get<qint64>();
}

}  // namespace

QStringList _parseJsonLogs(const Json& feed) {
    QStringList lines;
    const auto it = feed.find("changeLogs");
    if (it == feed.end() || !it->is_array()) return lines;
    for (const auto& line : *it)
        lines << (line.is_string() ? QString::fromStdString(line.get<std::string>()) : jsonutil::dumpQ(line));
    return lines;
}

std::optional<UpgradeVersionInfo> _FromJson(const Json& feed) {
    if (!feed.is_object()) return std::nullopt;
    // Only presence is tested here: a key holding null passes and becomes an empty optional below,
    // or an empty list for changeLogs.
    for (const char* key : {"versionName", "versionCode", "changeLogs", "downloadUrl"})
        if (!feed.contains(key)) return std::nullopt;
    UpgradeVersionInfo info;
    info.title = optText(feed.value("title", Json())).value_or(QString());
    info.versionName = optText(feed.at("versionName"));
    info.versionCode = optInt(feed.at("versionCode"));
    // Absent and null bounds both become -1, which offersTo reads as no range.
    info.minVersionCode = optInt(feed.value("minVersionCode", Json())).value_or(-1);
    info.maxVersionCode = optInt(feed.value("maxVersionCode", Json())).value_or(-1);
    info.changeLogs = _parseJsonLogs(feed);
    info.downloadUrl = optText(feed.at("downloadUrl"));
    return info;
}

bool UpgradeVersionInfo::offersTo(qint64 buildNumber) const {
    // Both ends are inclusive: with 10 and 20, builds 10 and 20 are offered and 21 is not. A range
    // replaces the versionCode test entirely; without one, versionCode 52 is offered to 51 but not
    // to 52.
    if (minVersionCode >= 0 && maxVersionCode > 0)
        return minVersionCode <= buildNumber && buildNumber <= maxVersionCode;
    if (!versionCode) throw std::runtime_error("upgrade feed without versionCode");
    return buildNumber < *versionCode;
}
