#pragma once

#include "utils/toast.h"

#include <QLabel>
#include <QPointer>
#include <QTimer>

// The toast of a window: a plain-text label laid over everything else for
// a moment. A new toast replaces the one showing, unless that one is held:
// then the newest waits until the held one's time is up.
class ToastOverlay : public QLabel {
    Q_OBJECT
public:
    explicit ToastOverlay(QWidget* window);
    void present(const ToastRequest& request);

    // Shows the application's toasts over this window from now on.
    static void install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _show(const ToastRequest& request);
    void _onTimeUp();
    void _place();

    QTimer _timer;
    std::optional<ToastGravity> _gravity;
    bool _held = false;
    std::optional<ToastRequest> _waiting;
};
