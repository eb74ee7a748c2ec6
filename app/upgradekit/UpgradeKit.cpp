/*
 * Fetches a small JSON file for the running platform, decides whether it describes a build this
 * one should be offered, and opens the download link when the user accepts. checkUpgrade drives
 * the sequence: platform gate, expiry stamp, address, _fetch, then _decide, with an empty optional
 * from one step ending the check. The stamp is written only after an offer, so a failed or
 * negative check leaves the next one free to run. openDownload stands apart and takes the record
 * that checkUpgrade returned.
 */
#include "upgradekit/UpgradeKit.h"

#include "build_settings.h"
#include "core/json_parse.h"
#include "utils/PackageUtils.h"
#include "utils/crash/appcenter/AppCenterUploadHttp.h"
#include "utils/functions.h"

#include <QCoroNetworkReply>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringDecoder>
#include <stdexcept>

namespace {

// One manager for the process, so a reply finishing late never outlives it.
QNetworkAccessManager& feedNetwork() {
    // Built on first use, which must come after the application object exists, because that object
    // becomes the manager's parent.
    static auto* network = [] {
        auto* n = new QNetworkAccessManager(QCoreApplication::instance());
        n->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return n;
    }();
    return *network;
}

}  // namespace

UpgradeKit::UpgradeKit(AppPlatform platform, QString feedBase) : _platform(platform), _feedBase(std::move(feedBase)) {}

QString UpgradeKit::defaultFeedBase() { return QString::fromUtf8(build_settings::kUpgradeFeedBase); }

// Keep this list in step with the switch in _getCheckUrl: a platform added only here gets no
// address and the check still ends with nothing.
bool UpgradeKit::_isEnable() const {
    return _platform == AppPlatform::Android || _platform == AppPlatform::MacOS || _platform == AppPlatform::Windows ||
           _platform == AppPlatform::IOS;
}

std::optional<QString> UpgradeKit::_getCheckUrl() const {
    QString part;
    switch (_platform) {
        case AppPlatform::Android: part = QStringLiteral("android.txt"); break;
        case AppPlatform::IOS: part = QStringLiteral("ios.txt"); break;
        case AppPlatform::MacOS: part = QStringLiteral("macos.txt"); break;
        case AppPlatform::Windows: part = QStringLiteral("windows.txt"); break;
        default: return std::nullopt;
    }
    // Nothing is inserted between the parts, so the base has to bring its own trailing slash; on
    // Windows the result is the base followed by "upgrade-windows.txt".
    return _feedBase + QStringLiteral("upgrade-") + part;
}

void UpgradeKit::recordTime() { functions::recordExpire(QString::fromLatin1(kStampKey)); }

QCoro::Task<std::optional<UpgradeVersionInfo>> UpgradeKit::checkUpgrade() {
    if (!_isEnable()) co_return std::nullopt;
    // The interval is 2 * 60 * 60 * 1000 = 7,200,000 ms, two hours, counted from the last offer
    // and not from the last request.
    if (!functions::isExpired(QString::fromLatin1(kStampKey), kIntervalMs)) co_return std::nullopt;
    const auto url = _getCheckUrl();
    if (!url) co_return std::nullopt;
    const auto body = co_await _fetch(*url);
    if (!body) co_return std::nullopt;
    const auto offer = _decide(*body);
    if (offer) recordTime();
    co_return offer;
}

QCoro::Task<std::optional<QByteArray>> UpgradeKit::_fetch(QString url) {
    const QUrl target(url);
    if (!AppCenterUploadHttp::isAllowedTarget(target)) {
        qDebug() << "upgrade check: the feed address is neither https nor this machine";
        co_return std::nullopt;
    }
    QNetworkRequest request(target);
    // A redirect is not followed, so the address that passed isAllowedTarget is the only one
    // contacted; a 302 arrives here as a status other than 200 and is dropped.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = feedNetwork().get(request);
    co_await reply;
    // When no HTTP answer came at all the attribute is empty and toInt gives 0, so connection
    // failures take the same exit as bad statuses.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    const QString error = reply->errorString();
    reply->deleteLater();
    if (status != 200) {
        qDebug().noquote() << "upgrade check: status" << status << error;
        co_return std::nullopt;
    }
    co_return body;
}

std::optional<UpgradeVersionInfo> UpgradeKit::_decide(const QByteArray& body) {
    try {
        // Stateless makes a sequence cut off at the end of the body count as an error instead of
        // being kept for a later chunk. The decoding runs when the result becomes a QString, so
        // hasError is meaningful only after that line.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(body);
        if (utf8.hasError()) throw std::runtime_error("the feed is not UTF-8");
        const Json feed = jsonutil::parseGuarded(text.toStdString());
        if (!feed.is_object()) throw std::runtime_error("the feed is not a JSON object");
        auto info = _FromJson(feed);
        if (!info) return std::nullopt;
        bool ok = false;
        const qint64 build = PackageUtils::getPackageInfoCompat().buildNumber.toLongLong(&ok);
        // An empty or dotted build number such as "1.2" fails the conversion; throwing sends it to
        // the catch below, which logs it and offers nothing.
        if (!ok) throw std::runtime_error("the build number is not a decimal integer");
        if (!info->offersTo(build)) return std::nullopt;
        return info;
    } catch (const std::exception& e) {
        qDebug().noquote() << "upgrade check failed:" << e.what();
        return std::nullopt;
    }
}

bool UpgradeKit::openDownload(const UpgradeVersionInfo& info) {
    // An absent link becomes an empty string, which is not a valid URL, so the test below refuses
    // it too.
    const QUrl url(info.downloadUrl.value_or(QString()), QUrl::StrictMode);
    // The link comes from a public file: only https reaches the browser.
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("https")) {
        qDebug() << "upgrade: the download link is not https, not opened";
        return false;
    }
    return functions::openUrl(info.downloadUrl.value_or(QString()), false);
}
