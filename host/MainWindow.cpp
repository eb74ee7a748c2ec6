#include "MainWindow.h"

#include "main_app.h"
#include "plugins.h"

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    // The engine runs the application's entry point on the next turn of the
    // event loop, after the services below are registered.
    _engine = new AppEngine(this);
    registerPlugins(this);
    _engine->start();
    // Never shown here: the application shows the window when it is ready.
}
