#pragma once

struct HomeRoutes;

namespace home_month {
// Puts the month lists, the month chooser, the tab bar and the desktop book
// entry of this folder into the home factories.
void installRoutes(HomeRoutes& routes);
}  // namespace home_month
