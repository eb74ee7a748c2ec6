#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <functional>
#include <optional>

// Where a toast appears; nothing means the toast host's default (centred).
enum class ToastGravity { Top, Center, Bottom };

// One short message for the toast host. Plain text only: server texts are
// never rendered as rich text.
struct ToastRequest {
    QString text;
    QColor background;
    int radius = 10;
    QMargins padding{8, 4, 8, 4};
    int durationMs = 2300;
    std::optional<ToastGravity> gravity;
    // Shown its whole duration: a toast that comes meanwhile waits its turn
    // (the last one to come), instead of taking its place at once.
    bool held = false;
};

// The toast host the screens show toasts on. The UI installs its overlay at
// start-up; tests install a recorder.
class ToastSink {
public:
    using Sink = std::function<void(const ToastRequest&)>;
    static void install(Sink sink);
    static void show(const ToastRequest& request);
};
