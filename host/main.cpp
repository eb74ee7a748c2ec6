// The program `velmora`: a thin host that opens the main window, registers
// the platform services and starts the application library.
#include "AppDelegate.h"
#include "MainWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmora"));

    AppDelegate delegate(&app);
    MainWindow window;
    delegate.applicationDidFinishLaunching();
    QApplication::exec();
    return 0;
}
