#pragma once

#include <QDateTime>
#include <functional>

// The wall clock of the application. Every "now" goes through here so that
// tests can pin time (freshness stamps, lock timing, ids).
class Clock {
public:
    // Milliseconds since the epoch.
    static qint64 nowMs();
    static qint64 nowSec() { return nowMs() / 1000; }
    static QDateTime now() { return QDateTime::fromMSecsSinceEpoch(nowMs()); }

    // Replaces the time source; an empty function restores the real clock.
    static void setSource(std::function<qint64()> source);

private:
    static std::function<qint64()>& source();
};
