#pragma once

#include <QString>
#include <optional>

// What the settings switches store, announce and mirror to the server. No
// widgets here: the settings screen calls these and redraws; tests call them
// directly. A switch the disk refused to store stays as it is set (in force,
// and written once the disk takes a write), and a toast says it was not saved.
namespace settings_switches {

// Stores one server-mirrored switch as 1 or 0, sends the event (with the bool
// as payload) when one is named, then, only while someone is logged in,
// copies it to the server with user/updateconfig without waiting.
void onUpdateSwitch(const QString& key, const std::optional<QString>& event, bool value);

// The toggles; each takes the value the row shows and sets the negation.
// Those that need a login toast "请先登录" and change nothing without one;
// they return whether they changed anything.
bool toggleMultiCurrency(bool shown);
bool toggleAssetSwitch(bool shown);
bool toggleBaoxiaoSwitch(bool shown);
bool toggleBillImage(bool shown);
bool toggleBudgetEntry(bool shown);
void toggleCoupon(bool shown);
void toggleBillFlag(bool shown);
void toggleBillTime(bool shown);
void toggleQuickOpen(bool shown);
void toggleThousands(bool shown);
void toggleExpandSubList(bool shown);
void toggleWeeklyStatEntry();

bool isQuickOpen();
// The home weekly card is shown (its type is not -1).
bool isWeeklyEntryOn();

// The money colours: red spending (true) or green spending. Choosing red
// while red is set does nothing; any other choice stores and sends again.
void onSwitchColor(bool isRed);

// Stores the theme (none: follow the system, which removes "theme_id") and
// restyles the application.
void setTheme(const std::optional<QString>& themeId);
// The catalogue name of a theme id: dark, light, or "follow the system" for
// anything else.
QString themeName(const std::optional<QString>& themeId);

}  // namespace settings_switches
