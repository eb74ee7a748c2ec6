/*
 * Shows short messages over a window, one at a time. Requests reach present, which shows them at
 * once or parks one in _waiting while a held toast is still running. _show fills and places the
 * label and starts the timer; _onTimeUp then shows the parked request or hides the label. An event
 * filter on the window repeats _place when its size changes.
 */
#include "ui/widget/ToastOverlay.h"

#include "ui/theme/TextStyle.h"

#include <QEvent>
#include <utility>

ToastOverlay::ToastOverlay(QWidget* window) : QLabel(window) {
    setObjectName(QStringLiteral("toast"));
    // Server texts end up here: never interpret them as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The overlay layer keeps this above the dialogs it opens.
    setProperty("overlayAbove", true);
    hide();
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &ToastOverlay::_onTimeUp);
    if (window) window->installEventFilter(this);
}

void ToastOverlay::present(const ToastRequest& r) {
    if (_held && isVisible() && _timer.isActive()) {
        // There is one slot: a later request overwrites a parked one.
        _waiting = r;
        return;
    }
    _show(r);
}

void ToastOverlay::_onTimeUp() {
    _held = false;
    // The slot is emptied before showing, so the parked toast appears once.
    if (std::optional<ToastRequest> next = std::exchange(_waiting, std::nullopt)) {
        _show(*next);
    } else {
        hide();
    }
}

void ToastOverlay::_show(const ToastRequest& r) {
    const QColor bg = r.background.isValid() ? r.background : QColor(0, 0, 0, 221);
    setStyleSheet(QStringLiteral("QLabel#toast { background: %1; color: white; border-radius: %2px;"
                                 " padding: %3px %4px %5px %6px; font-size: 14px; }")
                      .arg(cssColor(bg))
                      .arg(r.radius)
                      .arg(r.padding.top())
                      .arg(r.padding.right())
                      .arg(r.padding.bottom())
                      .arg(r.padding.left()));
    setText(r.text);
    _gravity = r.gravity;
    _held = r.held;
    _place();
    show();
    raise();
    // Starting a running timer restarts it, so a replacing toast gets its own full time.
    _timer.start(qMax(1, r.durationMs));
}

void ToastOverlay::_place() {
    auto* host = parentWidget();
    if (!host) return;
    // The padding comes from the style sheet, which applies on polish.
    ensurePolished();
    const int maxW = qMax(80, host->width() * 4 / 5);
    // One line when it fits; a word-wrapped label would otherwise pick a
    // narrow width of its own.
    const int padding = width() - contentsRect().width();
    const int textW = fontMetrics().horizontalAdvance(text()) + padding + 4;
    const int w = qMin(textW, maxW);
    const int hfw = heightForWidth(w);
    const int h = hfw > 0 ? hfw : sizeHint().height();
    // In a window 800 high, a toast 40 high gets y = 380 in the centre, 80 at the top and 800 - 40
    // - 80 = 680 at the bottom.
    int y = (host->height() - h) / 2;
    if (_gravity == ToastGravity::Top) y = host->height() / 10;
    if (_gravity == ToastGravity::Bottom) y = host->height() - h - host->height() / 10;
    setGeometry((host->width() - w) / 2, y, w, h);
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) _place();
    return QLabel::eventFilter(watched, event);
}

void ToastOverlay::install(QWidget* window) {
    // The window owns the label while the sink keeps the callback; the QPointer turns null once
    // the label is deleted, and later requests are then ignored.
    QPointer<ToastOverlay> overlay = new ToastOverlay(window);
    ToastSink::install([overlay](const ToastRequest& r) {
        if (overlay) overlay->present(r);
    });
}
