// The program `velmora`: a thin host that opens the main window, registers
// the platform services and starts the application library.
#include "AppDelegate.h"
#include "MainWindow.h"
#include "main_app.h"

#include "core/QuitSignals.h"
#include "utils/crash/GuardedApplication.h"
#include "utils/memory/heap_pages.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Before anything of size is allocated: the heap the start reads into.
    heap_pages::prepare();
    // Errors escaping event handlers reach the crash handler.
    GuardedApplication app(argc, argv);
    AppEngine::applyLoggingDefaults();
    QApplication::setApplicationName(QStringLiteral("velmora"));

    // A session logout (SIGTERM) or Ctrl+C quits in order, settings written.
    quit_signals::install(&app);
    AppDelegate delegate(&app);
    MainWindow window;
    delegate.applicationDidFinishLaunching();
    QApplication::exec();
    return 0;
}
