#pragma once

class BasePage;
class QWidget;

// Opens a page from the context so that the user sees it. Pages lie below
// the window's dialogs and sheets, so a page pushed on the navigator while
// one is open would stay hidden until the user closed them: the page is laid
// over the whole window instead, above the dialog or sheet that shows the
// context, or, for a context outside them (a window, a page, a sheet that
// closed itself first), above every dialog and sheet still open. Without
// any it is pushed on the navigator. Either way the page starts and
// closeRoute() on it closes it.
void openPageAbove(QWidget* context, BasePage* page);

// Whether a page opened from the context must lie above the window's
// dialogs and sheets: the context shows in one of them (or in a page laid
// over them) while any is still open.
bool opensAboveOverlays(const QWidget* context);
