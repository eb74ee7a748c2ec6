#pragma once

#include "core/json.h"
#include "utils/toast.h"

#include <QString>
#include <optional>

// The application's shared free functions: toasts, digests, text tests, local
// ids, upload keys, the clipboard, links and the freshness stamps.
namespace functions {

void toast(const QString& message, int durationInMillSec = 2000, std::optional<ToastGravity> gravity = std::nullopt);
void toastError(const QString& message);
// A toast that shows its whole time: one that follows at once (a failure
// of what it announced) waits its turn instead of replacing it.
void toastHeld(const QString& message, int durationInMillSec = 2000);

// MD5 of the UTF-8 bytes, 32 lower-case hex digits.
QString md5_encode(const QString& text);

bool strEquals(const std::optional<QString>& a, const std::optional<QString>& b);
bool textIsEmpty(const std::optional<QString>& text);

// Lenient integer reading of any JSON value (see parseAsInt).
qint64 parseInt(const Json& value, qint64 defaultValue = 0);

// The first character (code point) of a category name; "-" for an empty name.
QString getCategoryFirstChar(const QString& name);

// Id of a bill made on this device: the millisecond time followed by a
// random number from 10000 to 19999.
qint64 generateId();
// Same, with the random part given (tests).
qint64 generateIdWith(qint64 nowMs, int random);

// A fresh object key for an upload: prefix + 32 hex digits of a UUID.
QString _generateUploadFileKey(const std::optional<QString>& prefix);

void copyToClipboard(const std::optional<QString>& text, const std::optional<QString>& toastMsg = std::nullopt);

// Opens a web link in the browser, with the client parameters appended when
// beautyUrl. Only http and https links are opened.
bool openUrl(const QString& url, bool beautyUrl = true);

// The part of a path after the last "/".
QString getFileName(const QString& path);

// Freshness stamps (user keys, milliseconds).
bool recordExpire(const QString& key);
bool isExpired(const QString& key, qint64 intervalMs);

}  // namespace functions
