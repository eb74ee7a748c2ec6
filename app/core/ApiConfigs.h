#pragma once

#include "core/json.h"

#include <QString>

// The global client configuration the server pushes ("configs"), kept as
// global keys "apiconfa_" + name. No cache: readers go to the store.
class ApiConfigs {
public:
    // Stores every entry; an entry of an unsupported kind, or with a name
    // this program does not read, is skipped.
    static void saveConfigs(const Json& map);
    // False, nothing stored, for a name this program does not read.
    static bool save(const QString& key, const Json& value);
    static QString getString(const QString& name, const QString& def);

    static QString getRepeatTaskGuideUrl();
    static QString getInstallmentGuideUrl();
    static QString getShareBookGuideUrl();
    // Prefix of public book cover images, ending in "/".
    static QString getCoverImageHost();
    static QString getXHSEntry();
    // Whether crash logs may be uploaded (on unless the server says 0).
    static bool isCrashUploadOn();
};
