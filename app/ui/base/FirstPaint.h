#pragma once

#include <functional>

class QWidget;

namespace first_paint {

// Runs the job once the widget has been painted for the first time, so a
// slow read started by the job never keeps the window blank. When the
// widget's window is still not shown on the next turn of the event loop
// the job runs then; otherwise it runs after `fallbackMs` at the latest (a widget covered by
// another page may never be painted). Nothing runs once the widget is gone.
void afterFirstPaint(QWidget* widget, std::function<void()> job, int fallbackMs = 500);

}  // namespace first_paint
