#pragma once

#include <QMainWindow>

class AppEngine;

// The one window of the application. It starts the application library and
// registers the platform services, and stays hidden until the application
// shows it at the end of its window set-up.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

private:
    AppEngine* _engine = nullptr;
};
