#pragma once

#include "ui/base/FocusReturn.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class BasePage;
class OverlayHost;
class QStackedWidget;

// The page stack of one main window: the home at index 0, pushed pages
// above it, and the window's overlay layer (dialogs and sheets) over all.
// Covered pages stay alive and keep their event handlers. A page that
// closes gives the keyboard back to the control that had it when the page
// opened (the button pressed to open it), or to that control's successor
// when the screen underneath built it anew meanwhile.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);

    // The page at index 0; started when it is a BasePage not yet started.
    void setHome(QWidget* home);
    // Shows the page above the others and starts it.
    void push(BasePage* page);
    // Closes the top dialog or sheet first, else ends and removes the top
    // page; the home is never popped. False when nothing was closed.
    bool pop();
    // Ends and removes this page wherever it stands in the stack (a screen
    // that closes itself on an event while others lie above it); false for
    // the home or a page not in the stack.
    bool removePage(QWidget* page);
    // Closes every dialog and sheet and every page above the home at once,
    // without asking before a changed form goes: what they hold belongs to
    // a sign-in that has ended. Each page (and each page inside one, or
    // laid over the window) is ended first, so none hears another event.
    void closeAll();
    bool canPop() const;
    int depth() const;
    QWidget* home() const;
    QWidget* currentPage() const;
    OverlayHost* overlayHost() const { return _overlay; }

    // The navigator of the window that holds the context.
    static Navigator* of(const QWidget* context);

signals:
    void pageChanged(QWidget* page);
    // A close of the window waits while the navigator is disabled (held
    // true) and asks once it is enabled again (held false).
    void closeHeldChanged(bool held);

private:
    // The page leaves the stack; when the keyboard was on it, it goes back
    // to the page's opener.
    void _takeOut(QWidget* page);

    QStackedWidget* _stack;
    OverlayHost* _overlay;
    // Per page on the stack, what had the keyboard when it was pushed.
    QHash<const QWidget*, FocusReturn> _openers;
};
