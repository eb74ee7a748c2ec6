#pragma once

#include <QIcon>
#include <QObject>


// The application's entry point, started by the host once its platform
// services are registered: restores the settings store, the logged-in user
// and the current book, prepares the window and shows the root screen.
class AppEngine : public QObject {
    Q_OBJECT
public:
    explicit AppEngine(QObject* parent = nullptr);

    // Runs the start-up on the next turn of the event loop.
    void start();

    static void _init();
    static void initWindow();
    static void main();
    // A toast when this start found the settings damaged (once).
    static void tellIfSettingsWereReset();
    // Creates the root screen and puts it into the window.
    static void startRoot();
    // Debug lines are for developers: off unless asked for with the
    // QT_LOGGING_RULES environment variable (which overrides this rule).
    static void applyLoggingDefaults();
    // The window's icon (an empty icon when its picture is missing).
    static QIcon appWindowIcon();
};
