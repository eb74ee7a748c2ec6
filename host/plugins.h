#pragma once

class QMainWindow;

// Registers the platform services with the application library, in a fixed
// order.
void registerPlugins(QMainWindow* window);
