#include "ui/base/FirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Waits on the widget for its first paint (or the fallback), then hands the
// job to the next turn of the event loop: the painted frame is put on the
// screen before the job starts.
class FirstPaintWaiter : public QObject {
public:
    FirstPaintWaiter(QWidget* widget, std::function<void()> job, int fallbackMs)
        : QObject(widget), _widget(widget), _job(std::move(job)) {
        widget->installEventFilter(this);
        QTimer::singleShot(fallbackMs, this, [this] { _fire(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _widget && event->type() == QEvent::Paint) _fire();
        return false;
    }

private:
    void _fire() {
        if (_fired) return;
        _fired = true;
        if (_widget) {
            _widget->removeEventFilter(this);
            QTimer::singleShot(0, _widget, std::move(_job));
        }
        deleteLater();
    }

    QPointer<QWidget> _widget;
    std::function<void()> _job;
    bool _fired = false;
};

}  // namespace

namespace first_paint {

void afterFirstPaint(QWidget* widget, std::function<void()> job, int fallbackMs) {
    if (!widget) return;
    QWidget* window = widget->window();
    if (window && window->isVisible()) {
        new FirstPaintWaiter(widget, std::move(job), fallbackMs);
        return;
    }
    // At start the screens are built before the window is shown, and the
    // show is already queued: look again on the next turn, when a shown
    // window still waits for its paint and a hidden one runs the job.
    QPointer<QWidget> guard(widget);
    QTimer::singleShot(0, widget, [guard, job = std::move(job), fallbackMs]() mutable {
        QWidget* shown = guard ? guard->window() : nullptr;
        if (shown && shown->isVisible())
            new FirstPaintWaiter(guard, std::move(job), fallbackMs);
        else
            job();
    });
}

}  // namespace first_paint
