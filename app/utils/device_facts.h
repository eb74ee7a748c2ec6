#pragma once

#include <QString>

// Facts about the device that the crash logs and usage events carry.
namespace device_facts {

// The platform's locale name ("zh_CN").
QString localeName();
// The current offset of local time from UTC in whole minutes, truncated
// toward zero, as decimal text ("480" for UTC+8).
QString timeZoneOffsetMinutes();
// The short name of the local time zone ("CST").
QString timeZoneName();
// The application view's size in physical pixels, "1920x1080"; "0x0" before
// there is a window or a screen.
QString screenSize();

}  // namespace device_facts
