#pragma once

#include <QObject>

class QApplication;

// Application-level behaviour of the host: closing the last window quits,
// and the crash and analytics reporting client is started after launch.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(QApplication* app);

    // Starts the reporting client. There is no reporting SDK on Linux, so
    // this does nothing; crashes are still caught by the application's own
    // crash handler.
    void applicationDidFinishLaunching();
};
