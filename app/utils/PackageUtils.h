#pragma once

#include <QString>

// Facts about this package that identify the client to the server and to
// web pages.
class PackageUtils {
public:
    // The operating-system code ("8" on Linux).
    static QString getAppOS();
    // The URL with the client parameters appended.
    static QString beautyWebUrl(const QString& url);
};
