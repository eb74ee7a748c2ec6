/*
 * Small helpers that mostly hold no state of their own: toasts are built as requests and handed to
 * ToastSink, time comes from Clock, and clipboard and link launching go to Qt and the platform.
 * Freshness works as a pair over the user's KV store: one call stamps a key with the current time,
 * a later one measures the age of that stamp.
 */
#include "utils/functions.h"

#include "bean/json_helpers.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "core/platform/PlatformServices.h"
#include "utils/PackageUtils.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDebug>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

namespace functions {

namespace {
ToastRequest plainToast(const QString& message, int durationInMillSec, std::optional<ToastGravity> gravity) {
    ToastRequest r;
    r.text = message;
    // An alpha of 0.87 becomes int(221.85) = 221 of 255, a black that lets a little of the page
    // through.
    r.background = QColor(0, 0, 0, int(0.87 * 255));
    r.radius = 12;
    r.padding = QMargins(12, 12, 12, 12);
    r.durationMs = durationInMillSec;
    r.gravity = gravity;
    return r;
}
}  // namespace

void toast(const QString& message, int durationInMillSec, std::optional<ToastGravity> gravity) {
    ToastSink::show(plainToast(message, durationInMillSec, gravity));
}

void toastHeld(const QString& message, int durationInMillSec) {
    ToastRequest r = plainToast(message, durationInMillSec, std::nullopt);
    r.held = true;
    ToastSink::show(r);
}

void toastError(const QString& message) {
    ToastRequest r;
    r.text = message;
    r.background = QColor(Qt::red);
    r.radius = 16;
    r.durationMs = 2000;
    ToastSink::show(r);
}

QString md5_encode(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Two absent values are not equal here: a missing side answers false before either is
// dereferenced.
bool strEquals(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (!a || !b) return false;
    return *a == *b;
}

bool textIsEmpty(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }

qint64 parseInt(const Json& value, qint64 defaultValue) { return parseAsInt(value, defaultValue); }

QString getCategoryFirstChar(const QString& name) {
    if (name.isEmpty()) {
        qDebug() << "getCategoryFirstChar: empty category name";
        return QStringLiteral("-");
    }
    // QString counts UTF-16 units, so an emoji outside the basic plane takes two; cutting after
    // one would leave half a surrogate pair.
    const int len = (name.size() > 1 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate()) ? 2 : 1;
    return name.left(len);
}

qint64 generateIdWith(qint64 nowMs, int random) {
    // Adding 10000 keeps the suffix at five digits for a random part of 0 to 9999, so the time's
    // digits stay readable in front: 1700000000000 and 42 give 170000000000010042. Those 18 digits
    // still fit a qint64.
    return (QString::number(nowMs) + QString::number(random + 10000)).toLongLong();
}

qint64 generateId() { return generateIdWith(Clock::nowMs(), int(QRandomGenerator::global()->bounded(10000))); }

QString _generateUploadFileKey(const std::optional<QString>& prefix) {
    return prefix.value_or(QString()) + QUuid::createUuid().toString(QUuid::Id128);
}

void copyToClipboard(const std::optional<QString>& text, const std::optional<QString>& toastMsg) {
    // Leaves before the toast too, so nothing is announced when there is nothing to copy and the
    // clipboard keeps its content.
    if (!text || text->isEmpty()) return;
    // Desktops have no haptics, so the click vibration is a no-op here.
    if (auto* cb = QGuiApplication::clipboard()) cb->setText(*text);
    toast(toastMsg.value_or(QStringLiteral("已复制")));
}

bool openUrl(const QString& url, bool beautyUrl) {
    const QString target = beautyUrl ? PackageUtils::beautyWebUrl(url) : url;
    // Parsed after the parameters are appended, so the checks below apply to the very URL that is
    // launched.
    const QUrl parsed(target, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    // Links may come from the server: only web links reach the browser.
    if (!parsed.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        qDebug().noquote() << "=====打开链接失败 url=" << url << "not a web link";
        return false;
    }
    auto* launcher = Platform::urlLauncher();
    if (!launcher || !launcher->canLaunch(parsed)) return false;
    qDebug().noquote() << "openUrl=" + target;
    return launcher->launch(parsed);
}

QString getFileName(const QString& path) {
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    // Without a slash the whole path is the name; a path ending in one gives an empty name.
    return slash < 0 ? path : path.mid(slash + 1);
}

bool recordExpire(const QString& key) { return KV::saveUserInt(key, Clock::nowMs()); }

// A key never stamped counts as expired. The limit itself is still fresh: with an interval of
// 60000, an age of 60000 answers false and 60001 true.
bool isExpired(const QString& key, qint64 intervalMs) {
    const auto stamp = KV::getUserInt(key);
    if (!stamp) return true;
    return Clock::nowMs() - *stamp > intervalMs;
}

}  // namespace functions
