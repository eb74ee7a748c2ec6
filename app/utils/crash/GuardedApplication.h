#pragma once

#include <QApplication>

// The application object of the host and of the test programs: an exception
// that escapes an event handler or a slot goes to the crash handler instead
// of ending the process. Without a running crash handler it is rethrown as
// before.
class GuardedApplication : public QApplication {
    Q_OBJECT
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
