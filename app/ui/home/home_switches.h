#pragma once

#include "ui/home/SharedNotifier.h"
#include "utils/VNotifier.h"

// Which home sections are offered. Each holder starts from the user's stored
// switch when it is first watched (again) and is released when nothing
// watches it; the settings screen sets them when the user flips a switch.
namespace home_page {

using BoolNotifier = VNotifier<bool>;

// The asset section (user switch "asseton2").
SharedNotifier<BoolNotifier>& assetSwitchProvider();
// The reimbursement section (user switch "baoxiaoon").
SharedNotifier<BoolNotifier>& baoxiaoSwitchProvider();
// The phone budget card of the current book.
SharedNotifier<BoolNotifier>& homeEntryBudgetProvider();

}  // namespace home_page

namespace budget_helper {
// Whether the home budget card is shown: never while logged out, else the
// user's switch "budget_main_entry_" + current book id (on when absent).
bool enableBudgetEntry();
}  // namespace budget_helper
