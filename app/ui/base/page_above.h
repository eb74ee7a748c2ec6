#pragma once

class BasePage;
class QWidget;

// Opens a page from the context so that the user sees it: pushed on the
// navigator for a context on a page, or laid over the whole window above
// the dialog or sheet that shows the context (pages lie below the window's
// sheets, so a page pushed from a sheet would stay hidden). Either way the
// page starts and closeRoute() on it closes it.
void openPageAbove(QWidget* context, BasePage* page);
