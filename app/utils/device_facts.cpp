/*
 * Reads locale, clock and screen state afresh on each call and turns it into text, with nothing
 * cached between calls.
 */
#include "utils/device_facts.h"

#include "core/Clock.h"
#include "core/platform/PlatformServices.h"

#include <QGuiApplication>
#include <QLocale>
#include <QScreen>

namespace device_facts {

QString localeName() { return QLocale::system().name(); }

QString timeZoneOffsetMinutes() { return QString::number(Clock::now().offsetFromUtc() / 60); }

QString timeZoneName() { return Clock::now().timeZoneAbbreviation(); }

QString screenSize() {
    QSize logical;
    if (auto* wm = Platform::windowManager()) logical = wm->size();
    double ratio = 1.0;
    if (auto* screen = Platform::screenInfo()) {
        ratio = screen->devicePixelRatio();
    } else if (auto* primary = QGuiApplication::primaryScreen()) {
        ratio = primary->devicePixelRatio();
    }
    if (!logical.isValid()) logical = QSize(0, 0);
    return QStringLiteral("%1x%2").arg(qint64(logical.width() * ratio)).arg(qint64(logical.height() * ratio));
}

}  // namespace device_facts
