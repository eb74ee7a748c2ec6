#pragma once

#include "core/platform/PlatformServices.h"

#include <QString>
#include <utility>
#include <vector>

// Facts about this package that identify the client to the server and to
// web pages. On Linux the operating-system code is "8" and the market
// "fltlinux"; package id, version and build number are build settings.
class PackageUtils {
public:
    static QString getMarket();
    // The operating-system code ("8" on Linux).
    static QString getAppOS();
    // The package service's answer, or the build's own facts without one.
    static PackageInfo getPackageInfoCompat();
    // The URL with the client parameters appended.
    static QString beautyWebUrl(const QString& url);
    // The client part of the web page user agent: the client parameters and,
    // when logged in, the user and a signature of the user and time.
    static QString getWebViewUserAgent();

    // Tests: build the client parameters again.
    static void resetForTests() { _webParams.clear(); }

private:
    static void _initWebParams();
    static inline std::vector<std::pair<QString, QString>> _webParams;
};
