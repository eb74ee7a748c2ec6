#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// One entry of the route list of the labs screen; an empty address is the
// default route (the configured host).
struct Host {
    QString name;
    QString host;
};

// Chooses the base address of API requests and the bill-image host.
//
// A route the user picked wins; otherwise the configured host applies: the
// first built-in API address until the public host file names another. Only
// https addresses (or http on a loopback address, for local test servers) are
// ever adopted, so a tampered file or store cannot send the login token over
// plain HTTP.
class HostConfig {
public:
    static QString getAPIHost();
    // Adopts a host from the host file; anything but an acceptable address is
    // ignored. Clients already built keep their base address.
    static void updateConfigHost(const QString& host);
    // Picks a route (empty: the default route) and drops the request layer's
    // cached client so the next request uses it.
    static void updateBackupHost(const QString& route);
    static std::vector<Host> getBackupHostList();

    static QString getImageHost();
    // Every host bill pictures may have come from on this device: the one in
    // use and those of both regions (the user may have switched since).
    static QStringList getImageHosts();
    // "xp" when the user is outside mainland China, else nothing.
    static std::optional<QString> getLocationConfig();
    static void updateLocation(bool overseas);
    static QString getLocationName();

    // https, or http on a loopback address.
    static bool isAcceptableHost(const QString& address);

    // The request layer registers how its cached HTTP client is dropped.
    static void setClientResetHook(std::function<void()> hook);
    // Where the host file is fetched from (tests point it at a local server).
    static QString hostFileUrl();
    static void setHostFileUrl(const std::optional<QString>& url);

    // Tests: forget the caches.
    static void resetForTests();
    // Tests: the two fixed route hosts (local servers); none restores the
    // build settings. resetForTests keeps them.
    static void setFixedHostsForTests(const std::optional<std::pair<QString, QString>>& hosts);

private:
    static QString _getConfigHost();
};

// Refreshes the configured host from the public host file, at most every 12
// hours. Failures are printed and retried at the next start.
QCoro::Task<> refresh_api_host();
