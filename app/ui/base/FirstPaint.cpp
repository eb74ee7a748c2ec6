#include "ui/base/FirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>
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

// Resumes the waiting coroutine when its event comes, then goes.
class PaintTurnWaiter : public QObject {
public:
    explicit PaintTurnWaiter(std::coroutine_handle<> waiter) : _waiter(waiter) {}

    static QEvent::Type eventType() {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != eventType()) return QObject::event(event);
        deleteLater();
        std::exchange(_waiter, {}).resume();
        return true;
    }

private:
    std::coroutine_handle<> _waiter;
};

}  // namespace

namespace first_paint {

void AfterPendingPaints::await_suspend(std::coroutine_handle<> waiter) const {
    if (!QCoreApplication::instance()) {
        waiter.resume();
        return;
    }
    // Widgets ask for their repaint with a posted event of low priority;
    // posted events go by priority, so this one follows every repaint asked
    // for so far.
    QCoreApplication::postEvent(new PaintTurnWaiter(waiter), new QEvent(PaintTurnWaiter::eventType()),
                                Qt::LowEventPriority - 1);
}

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
