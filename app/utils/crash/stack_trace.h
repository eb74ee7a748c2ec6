#pragma once

#include <QString>

// The calling thread's stack as text, one frame a line, newest first:
// "#" and the frame number padded to 8 characters, the function as
// "Scope.function" (parameter list dropped) and its location in parentheses,
// "(libvelmora_app.so+0x1234)". Frames without a symbol show the location only.
// skip drops this many frames above the caller.
QString captureStackTrace(int skip = 0);

// One frame line from a backtrace_symbols() entry (exposed for tests).
QString formatStackFrame(int index, const QString& symbolLine);
