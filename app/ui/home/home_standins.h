#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// Stand-ins for the home parts that other folders build (month lists,
// dashboards, the month chooser, the tab bar, the book entry), used until
// their factories in HomeRoutes are replaced. They show where the part goes
// and keep the shell usable; they hold no data of their own.
namespace home_standins {

// A card in the page colour naming the part; objectName is the part's name.
QWidget* section(QWidget* parent, const char* name);
// The current book's name in a card (empty while logged out); a tap opens the book list.
QWidget* bookEntry(QWidget* parent);
// "yyyy-MM" and a down arrow in the bar's title style.
QWidget* monthChooser(QWidget* parent, int year, int month, std::function<void(int, int)> onChosen);
// Bills tab, centre add button, assets tab.
QWidget* tabBar(QWidget* parent, int current, std::function<void(int)> onTab);

}  // namespace home_standins
