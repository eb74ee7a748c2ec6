/*
 * Keeps settings pushed by the server in the global key store and answers the getters from there,
 * with build-time values as fallbacks for the addresses. saveConfigs hands each entry to save,
 * which drops names outside a fixed list and passes the rest to switch_store. Storing and reading
 * build the key with the same helper, so both sides meet at the same entry.
 */
#include "core/ApiConfigs.h"

#include "build_settings.h"
#include "core/KV.h"
#include "core/switch_store.h"

#include <QDebug>
#include <QStringList>

namespace {
// Changing the prefix would cut the getters off from values already stored.
QString key(const QString& name) { return QStringLiteral("apiconfa_") + name; }

// The entries this program reads (and the answer's "version"): a pushed
// name outside them has no reader and is not stored.
bool isKnownEntry(const QString& name) {
    // A new getter needs its name here as well, or save refuses the pushed value.
    static const QStringList known = {
        QStringLiteral("repeattask_url"), QStringLiteral("instalment_url"), QStringLiteral("sharebook_url"),
        QStringLiteral("pub_image_host"), QStringLiteral("xhs_profile"),    QStringLiteral("appcenter_uploader"),
        QStringLiteral("version"),
    };
    return known.contains(name);
}
}  // namespace

void ApiConfigs::saveConfigs(const Json& map) {
    if (!map.is_object()) return;
    // The result of save is not looked at, so one refused entry does not stop the others.
    for (const auto& [k, value] : map.items()) save(QString::fromStdString(k), value);
}

bool ApiConfigs::save(const QString& name, const Json& value) {
    if (!isKnownEntry(name)) {
        qDebug().noquote() << "ApiConfigs: unknown entry" << name << "ignored";
        return false;
    }
    return switch_store::storeValue(switch_store::Scope::Global, key(name), value);
}

QString ApiConfigs::getString(const QString& name, const QString& def) {
    // value_or covers the case that the store returns an empty optional in spite of the default.
    return KV::getSysString(key(name), def).value_or(def);
}

QString ApiConfigs::getRepeatTaskGuideUrl() {
    return getString(QStringLiteral("repeattask_url"), QString::fromUtf8(build_settings::kRepeatTaskGuideUrl));
}

QString ApiConfigs::getInstallmentGuideUrl() {
    return getString(QStringLiteral("instalment_url"), QString::fromUtf8(build_settings::kInstallmentGuideUrl));
}

QString ApiConfigs::getShareBookGuideUrl() {
    return getString(QStringLiteral("sharebook_url"), QString::fromUtf8(build_settings::kShareBookGuideUrl));
}

QString ApiConfigs::getCoverImageHost() {
    return getString(QStringLiteral("pub_image_host"), QString::fromUtf8(build_settings::kPublicImageHost));
}

QString ApiConfigs::getXHSEntry() {
    return getString(QStringLiteral("xhs_profile"), QString::fromUtf8(build_settings::kProfileLink));
}

bool ApiConfigs::isCrashUploadOn() { return KV::getSysBool(key(QStringLiteral("appcenter_uploader")), true); }
