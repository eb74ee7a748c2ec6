#pragma once

#include <functional>

class QWidget;

namespace first_paint {

// Runs the job once the widget has been painted for the first time, so a
// slow read started by the job never keeps the window blank. When the
// widget's window is not shown the job runs on the next turn of the event
// loop, and it runs after `fallbackMs` at the latest (a widget covered by
// another page may never be painted). Nothing runs once the widget is gone.
void afterFirstPaint(QWidget* widget, std::function<void()> job, int fallbackMs = 500);

}  // namespace first_paint
