#pragma once

#include "ui/base/FocusReturn.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class OverlayHost;

// One dialog or sheet shown over the window: a scrim over everything and a
// frame placed by its layout rule (centred dialog or bottom panel). Closing
// is idempotent and never touches another route, so a caller that closes a
// route that is already gone closes nothing else.
class OverlayRoute : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Dialog, Sheet };
    // Where the frame goes inside the host's area.
    using Layout = std::function<QRect(const QSize& area, QWidget* frame)>;

    OverlayRoute(Kind kind, QWidget* frame, Layout layout, bool barrierDismissible, OverlayHost* host);

    Kind kind() const { return _kind; }
    QWidget* frame() const { return _frame; }
    bool isClosed() const { return _closed; }
    bool barrierDismissible() const { return _barrierDismissible; }
    void relayout();

    // The route that shows this widget, if any.
    static OverlayRoute* of(const QWidget* context);

public slots:
    void close();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // The frame's size hint changed (its content was laid out, filled or
    // polished after it opened): the frame is placed again.
    bool event(QEvent* e) override;
    // Tab and Shift+Tab go round the route's own controls, never on to the
    // pages under the scrim.
    bool focusNextPrevChild(bool next) override;

private:
    Kind _kind;
    QWidget* _frame;
    Layout _layout;
    bool _barrierDismissible;
    bool _closed = false;
    bool _pressedOutside = false;
    FocusReturn _focusBefore;
};

// Enter on a focused button inside the scope presses it, as Space does
// (buttons take only Space themselves); true when it did.
bool pressFocusedButton(const QWidget* scope);

// The in-window layer that holds the open dialogs and sheets of one window,
// above the pages. It covers its parent and stays hidden while empty, so it
// takes no clicks then. No route runs an event loop of its own: results go
// back through callbacks.
class OverlayHost : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kScrim = QColor(0, 0, 0, 138);  // black at 54 %

    explicit OverlayHost(QWidget* covered);

    // Shows the frame as a new top route; the host takes ownership.
    OverlayRoute* push(OverlayRoute::Kind kind, QWidget* frame, OverlayRoute::Layout layout, bool barrierDismissible);
    // Closes the top route; false when there is none.
    bool closeTop();
    // Closes every route, top first; the pages they show (or hold) are
    // ended first, so none hears another event.
    void closeAll();
    OverlayRoute* topRoute() const;
    int routeCount() const { return int(_routes.size()); }

    // The host of the window that holds the context.
    static OverlayHost* of(const QWidget* context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class OverlayRoute;
    void _removed(OverlayRoute* route);

    QList<QPointer<OverlayRoute>> _routes;
};
