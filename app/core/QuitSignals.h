#pragma once

class QCoreApplication;

// Ends the program in order when the system asks it to stop: SIGTERM (a
// session logout, a service manager), SIGINT (Ctrl+C in a terminal) and
// SIGHUP (the terminal went away). The handler itself only writes one byte
// to a socket pair; the event loop reads it, writes the pending settings and
// quits, so everything that runs at a normal quit runs. A second signal
// before the loop got there ends the program at once, as the signal would.
// When the desktop session ends, pending settings are written too.
namespace quit_signals {

// Installs the handlers for the application (once); false when the system
// refused a part of it.
bool install(QCoreApplication* app);

}  // namespace quit_signals
