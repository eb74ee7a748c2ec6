/*
 * Fixed package and device facts, a collector of printed lines and a key lister for the crash and
 * event tests. Each fake returns a copy of its public member, so a test can change the member and
 * the next info() call shows it.
 */
#pragma once

#include "core/json.h"
#include "core/platform/PlatformServices.h"

#include <QLoggingCategory>
#include <QStringList>
#include <QtGlobal>
#include <string>
#include <vector>

// Package facts of the crash and event tests.
class FakePackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return package; }
    PackageInfo package{QStringLiteral("Velmora"), QStringLiteral("com.corvantech.velmora.test"),
                        QStringLiteral("3.1.0"), QStringLiteral("812"), QString()};
};

class FakeDeviceInfo : public IDeviceInfo {
public:
    DeviceInfo info() const override { return device; }
    DeviceInfo device{QStringLiteral("brandx"), QStringLiteral("Mac14,2"), QStringLiteral("studio"),
                      QStringLiteral("14.1"), QStringLiteral("vendor-1")};
};

// Collects everything printed while it lives.
class PrintedLines {
public:
    PrintedLines();
    ~PrintedLines();
    QString all() const { return lines().join(QLatin1Char('\n')); }
    // Static, as the message handler is a plain function without an object. The lines stay
    // readable after destruction, until the next PrintedLines clears them.
    static QStringList& lines();

private:
    QtMessageHandler _previous;
    QLoggingCategory::CategoryFilter _previousFilter;
    static QLoggingCategory::CategoryFilter _chained;
    static void _filter(QLoggingCategory* category);
};

// The keys of a JSON object in their order.
inline std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    // Nothing is sorted here; the order is that of the Json object itself.
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}
