#pragma once

#include "ui/base/KitLayout.h"
#include "ui/base/drawing.h"

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

class BasePage;
class OverlayRoute;
class QAbstractScrollArea;
class QWidget;

// What every screen calls to open another screen or a sheet, and a few
// shared measures. None of them waits for a result: results come back
// through events or the callbacks the caller passes in.

// Pushes the page on the navigator of the context's window and starts it.
void gotoPage(QWidget* context, BasePage* page);

struct SheetOptions {
    // On a PC in the desktop layout, show the sheet as a centred dialog that
    // a click outside closes.
    bool compatForPC = false;
    // Let the sheet take 40 % to 80 % of the window height.
    bool isFullHeight = false;
};
// Makes the sheet's content; the parent it gets is the sheet's own context.
using SheetBuilder = std::function<QWidget*(QWidget* sheetContext)>;

// The one road to bottom sheets. The content closes itself with
// closeRoute(); only a sheet header's close button closes a sheet by itself.
OverlayRoute* showSheet(QWidget* context, const SheetBuilder& builder, SheetOptions options = {});

// Closes the dialog or sheet that shows the context, else pops the top page.
void closeRoute(QWidget* context);

// The user's own way back (a back button, a close button, a back key): as
// closeRoute, but a form whose fields the user changed (guardLeaving) asks
// first, through the kit's dialog, and goes only when the user confirms.
void leaveRoute(QWidget* context);
// The same for a page already known and the way it is left; the question
// while it asks, else null (left at once).
OverlayRoute* leavePage(QWidget* page, std::function<void()> leave);

// Gives the keyboard to the first control inside the scope that the Tab
// key stops at (shown and enabled); false when there is none.
bool focusFirstControl(QWidget* scope);

// Scrolls to the top over one second (ease-out), when there is a scroll area.
void commonScrollToTop(QAbstractScrollArea* area);

// Width-to-height ratio of chart areas: 4 on desktops, 3.2 on tablets or in
// landscape, else 16/9.
double getChartRatio(const QWidget* context);

// Only iPads answer true; this build never runs on one.
bool isIpad();
// The major iOS version (0 off iOS); parseIosMajorVersion reads "16.4.1".
int getIosSystemVersionInt();
int parseIosMajorVersion(const std::optional<QString>& version);

bool isDarkTheme();

// The colour of a bill type's amount; isDark picks the darker shade of the
// charts, whatever the look. Spending red and income green unless the user
// swapped them (moneyColorFlag false).
QColor getBillColor(int billType, bool isDark = false);
QColor billColorFor(int billType, bool isDark, bool moneyColorFlag, const QColor& bodyLargeColor);

// Guards a destructive action with a random four-digit code the user types.
// A wrong code shows a toast, empties the field and keeps the dialog; the
// right one closes it and runs the action.
OverlayRoute* showConfirmCodeDialog(QWidget* context, std::function<void()> confirmed,
                                    const std::optional<QString>& msgPrefix = std::nullopt,
                                    const std::optional<QString>& title = std::nullopt);
