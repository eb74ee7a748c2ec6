/*
 * Gives the current time from a replaceable source, or else from the system clock.
 */
#include "core/Clock.h"

std::function<qint64()>& Clock::source() {
    static std::function<qint64()> s;
    return s;
}

qint64 Clock::nowMs() {
    auto& s = source();
    return s ? s() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::setSource(std::function<qint64()> src) { source() = std::move(src); }
