#pragma once

// The per-book switch of the home budget card. Reading it
// (budget_helper::enableBudgetEntry) lives with the home switches.
namespace budget_helper {

// Stores the switch for the current book. Turning it off from the card
// itself tells the user where it comes back; the settings switch passes
// showToast false. Callers keep their shown-state holder in step.
void switchBudgetEntry(bool enabled, bool showToast = true);

}  // namespace budget_helper
