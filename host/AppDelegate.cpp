/*
 * Makes closing the last window quit; the launch hook is empty.
 */
#include "AppDelegate.h"

#include <QApplication>

AppDelegate::AppDelegate(QApplication* app) : QObject(app) { QApplication::setQuitOnLastWindowClosed(true); }

void AppDelegate::applicationDidFinishLaunching() {}
