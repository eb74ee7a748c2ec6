#pragma once

#include <functional>

// Starts the crash handler with the application's configuration (silent
// reports, the crash-log report handler, 5 s handler time-out, 3 s duplicate
// window) and runs the root screen inside it. Start-up calls it last.
void initCatcher(const std::function<void()>& startRoot);
