#pragma once

#include <QPointer>
#include <QWidget>

class BasePage;
class OverlayHost;
class QKeyEvent;
class QStackedWidget;

// The page stack of one main window: the home at index 0, pushed pages
// above it, and the window's overlay layer (dialogs and sheets) over all.
// Covered pages stay alive and keep their event handlers.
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
    bool canPop() const;
    // What the back keys do (Escape, Backspace, Alt+Left): the top dialog or
    // sheet closes when it may be dismissed, or the page shown over a sheet;
    // a dialog that must be answered stays and swallows the key. Without
    // any, the top page is popped. False when nothing took the key.
    bool goBack();
    static bool isBackKey(const QKeyEvent* e);
    int depth() const;
    QWidget* home() const;
    QWidget* currentPage() const;
    OverlayHost* overlayHost() const { return _overlay; }

    // The navigator of the window that holds the context.
    static Navigator* of(const QWidget* context);

signals:
    void pageChanged(QWidget* page);

protected:
    // Back keys that no widget inside took reach the navigator here; those
    // pressed while nothing inside has focus arrive at the window.
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* e) override;

private:
    void _watchWindow();

    QPointer<QWidget> _watchedWindow;
    QStackedWidget* _stack;
    OverlayHost* _overlay;
};
