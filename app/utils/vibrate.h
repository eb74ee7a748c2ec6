#pragma once

// Haptic feedback. Desktops have no haptics, so these return at once; they
// are kept so shared screen code calls them the same way everywhere.
namespace vibrate {
void vibrate_click();
void vibrate();
void vibrate_error();
}  // namespace vibrate
