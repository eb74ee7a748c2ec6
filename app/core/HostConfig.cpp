/*
 * Decides which addresses requests and images go to, and renews the configured host from a
 * downloaded text file. One process-wide HostState caches the choices, filled from the key store
 * on first use. getAPIHost prefers a chosen route, then the configured host, then the first
 * built-in host. updateConfigHost and updateBackupHost check an address before it enters the state
 * and the store, and refresh_api_host feeds the downloaded text to the former.
 */
#include "core/HostConfig.h"

#include "generated/l10n.h"

#include "build_settings.h"
#include "core/KV.h"
#include "utils/functions.h"

#include <QDebug>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QCoroNetworkReply>
#include <QStringDecoder>
#include <QUrl>

namespace {

const QString kConfigHostKey = QStringLiteral("record_api_host");
const QString kRouteKey = QStringLiteral("backup_api_host");
const QString kLocationKey = QStringLiteral("client_location_mark");
const QString kRefreshStamp = QStringLiteral("refresh_api_host_v20");
constexpr qint64 kRefreshIntervalMs = 43200000;  // 12 hours
constexpr int kHostFileTimeoutMs = 30000;

struct HostState {
    // Empty means not worked out yet.
    QString configHost;
    // Has three states: nullopt is not yet read from the store, empty is no route chosen, and
    // other text is the chosen route.
    std::optional<QString> route;
    QString imageHost;
    std::optional<QString> hostFileUrl;
    std::function<void()> clientReset;
    // Tests: the two fixed route hosts in place of the build settings.
    std::optional<std::pair<QString, QString>> fixedHosts;
};

HostState& state() {
    static HostState s;
    return s;
}

// Empty text becomes "/", which isAcceptableHost refuses because it names no host.
QString withSlash(const QString& host) {
    return host.endsWith(QLatin1Char('/')) ? host : host + QLatin1Char('/');
}

QString apiHost1() {
    if (const auto& fixed = state().fixedHosts) return fixed->first;
    return QString::fromUtf8(build_settings::kApiHost1);
}
QString apiHost2() {
    if (const auto& fixed = state().fixedHosts) return fixed->second;
    return QString::fromUtf8(build_settings::kApiHost2);
}

// Kept for the whole process: QCoro resumes inside the reply's finished()
// signal, so the manager must outlive every reply it made.
QNetworkAccessManager& network() {
    static auto* manager = new QNetworkAccessManager();
    return *manager;
}

}  // namespace

// Accepts https for any host, but plain http only for this machine itself, such as localhost or
// 127.0.0.1.
bool HostConfig::isAcceptableHost(const QString& address) {
    // Strict mode makes malformed text invalid, where the default mode would try to repair it.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    // Needs its own test, since QHostAddress parses numeric addresses and does not resolve names.
    if (url.host() == QLatin1String("localhost")) return true;
    const QHostAddress ip(url.host());
    return !ip.isNull() && ip.isLoopback();
}

QString HostConfig::getAPIHost() {
    auto& s = state();
    // The store is read only while the route is unset; later changes reach the state through
    // updateBackupHost.
    if (!s.route) {
        QString stored = KV::getSysString(kRouteKey).value_or(QString());
        // An empty route must stay empty, because adding a slash would make it look like a chosen
        // one.
        if (!stored.isEmpty()) stored = withSlash(stored);
        if (!stored.isEmpty() && !isAcceptableHost(stored)) {
            qWarning() << "HostConfig: stored route is not a secure address; default route used";
            stored.clear();
        }
        s.route = stored;
    }
    if (!s.route->isEmpty()) return *s.route;
    if (!s.configHost.isEmpty()) return s.configHost;
    QString host = withSlash(_getConfigHost());
    if (!isAcceptableHost(host)) {
        qWarning() << "HostConfig: stored host is not a secure address; built-in host used";
        // The replacement is cached below but not written back, so the stored text stays as it
        // was.
        host = apiHost1();
    }
    s.configHost = host;
    return host;
}

// Gives the stored text as it is, unchecked and without an added slash; getAPIHost does both.
QString HostConfig::_getConfigHost() { return KV::getSysString(kConfigHostKey).value_or(apiHost1()); }

void HostConfig::updateConfigHost(const QString& host) {
    if (host.isEmpty() || !isAcceptableHost(host)) {
        qDebug().noquote() << "HostConfig: host refused:" << host;
        return;
    }
    // The state takes the form with the slash and the store the text as given; getAPIHost adds the
    // slash again after a restart. A chosen route still wins over this host.
    state().configHost = withSlash(host);
    KV::saveSysString(kConfigHostKey, host);
    qDebug().noquote() << "HostConfig: configured host is now" << host;
}

void HostConfig::updateBackupHost(const QString& route) {
    // Empty text is let through because it removes the route, which sends requests back to the
    // configured host.
    if (!route.isEmpty() && !isAcceptableHost(route)) {
        qDebug().noquote() << "HostConfig: route refused:" << route;
        return;
    }
    auto& s = state();
    s.route = route;
    KV::saveSysString(kRouteKey, route);
    // Called after the state has changed, so a hook that asks getAPIHost already gets the new
    // address.
    if (s.clientReset) s.clientReset();
    qDebug().noquote() << "HostConfig: route changed to" << route << "- requests go to" << getAPIHost();
}

std::vector<Host> HostConfig::getBackupHostList() {
    const QString route = S::of().network_route() + QLatin1Char(' ');
    std::vector<Host> list{{route + QLatin1Char('1'), apiHost1()}, {route + QLatin1Char('2'), apiHost2()}};
    const QString configured = _getConfigHost();
    if (configured != apiHost1() && configured != apiHost2()) {
        // The empty address is the value that updateBackupHost takes as no route, so this choice
        // leads to the configured host. It is offered only when that host is neither of the two
        // fixed ones.
        list.push_back({S::of().network_route_default(), QString()});
    }
    return list;
}

QString HostConfig::getImageHost() {
    auto& s = state();
    if (s.imageHost.isEmpty()) {
        // A missing mark compares unequal to "xp", so the kImageHostCn address is the default.
        const bool overseas = getLocationConfig() == QStringLiteral("xp");
        s.imageHost = QString::fromUtf8(overseas ? build_settings::kImageHostXp : build_settings::kImageHostCn);
    }
    return s.imageHost;
}

QStringList HostConfig::getImageHosts() {
    // The host in use goes first, and removeDuplicates keeps first occurrences: with the mark set,
    // Xp, Cn, Xp becomes Xp, Cn.
    QStringList hosts{getImageHost(), QString::fromUtf8(build_settings::kImageHostCn),
                      QString::fromUtf8(build_settings::kImageHostXp)};
    hosts.removeDuplicates();
    return hosts;
}

std::optional<QString> HostConfig::getLocationConfig() { return KV::getSysString(kLocationKey); }

void HostConfig::updateLocation(bool overseas) {
    if (overseas) {
        KV::saveSysString(kLocationKey, QStringLiteral("xp"));
    } else {
        // The other location is stored as the absence of the mark, which is how getImageHost and
        // getLocationName read it.
        KV::removeSys(kLocationKey);
    }
    // Replaces the cached host at once; otherwise getImageHost would go on returning the old one.
    state().imageHost = QString::fromUtf8(overseas ? build_settings::kImageHostXp : build_settings::kImageHostCn);
}

QString HostConfig::getLocationName() {
    return getLocationConfig() == QStringLiteral("xp") ? S::of().location_option_overseas()
                                                         : S::of().location_option_china();
}

void HostConfig::setClientResetHook(std::function<void()> hook) { state().clientReset = std::move(hook); }


QString HostConfig::hostFileUrl() {
    return state().hostFileUrl.value_or(QString::fromUtf8(build_settings::kHostFileUrl));
}

void HostConfig::setHostFileUrl(const std::optional<QString>& url) { state().hostFileUrl = url; }

void HostConfig::resetForTests() {
    // The reset hook and the fixed hosts are left in place; each has its own setter.
    auto& s = state();
    s.configHost.clear();
    s.route.reset();
    s.imageHost.clear();
    s.hostFileUrl.reset();
}

void HostConfig::setFixedHostsForTests(const std::optional<std::pair<QString, QString>>& hosts) {
    state().fixedHosts = hosts;
}

QCoro::Task<> refresh_api_host() {
    if (!functions::isExpired(kRefreshStamp, kRefreshIntervalMs)) {
        qDebug() << "refresh_api_host: host is fresh, no update needed";
        co_return;
    }
    QNetworkRequest request{QUrl(HostConfig::hostFileUrl())};
    // A redirect is not followed: it arrives with its own status and ends at the check for 200
    // below.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kHostFileTimeoutMs);
    QNetworkReply* reply = network().get(request);
    co_await reply;
    // The reply is freed only when control is back in the event loop, so its status and body can
    // still be read below.
    reply->deleteLater();

    // Without any response the attribute is unset and toInt gives 0, so a network failure takes
    // the same exit as a wrong status.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 200) {
        qDebug() << "refresh_api_host: no host file, status" << status << reply->errorString();
        co_return;
    }
    // Stateless makes a character cut off at the end of the data count as an error, where a
    // stateful decoder would wait for more.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    // decode only prepares the conversion, and building the QString runs it, so hasError must be
    // asked after this line.
    const QString text = QString(decoder.decode(reply->readAll())).trimmed();
    if (decoder.hasError()) {
        qDebug() << "refresh_api_host: host file is not UTF-8 text";
        co_return;
    }
    qDebug().noquote() << "refresh_api_host: host file says" << text;
    if (text.isEmpty()) co_return;
    HostConfig::updateConfigHost(text);
    // The failure exits above skip this stamp, so a download that failed is tried again at the
    // next call.
    functions::recordExpire(kRefreshStamp);
}
