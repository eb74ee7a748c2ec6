#include "utils/vibrate.h"

namespace vibrate {

// DeviceUtils::supportVibrate is false on every desktop, so no call here
// reaches a haptics service, whatever the user's vibration switch says.
void vibrate_click() {}
void vibrate() {}
void vibrate_error() {}

}  // namespace vibrate
