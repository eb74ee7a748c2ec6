#pragma once

#include <QWidget>
#include <functional>

// The screens the root screen needs, provided by their own folders at
// registration time, so the root does not depend on every screen.
struct AppRoutes {
    // The home screen (created once, kept for the life of the root).
    std::function<QWidget*(QWidget* parent)> homePage;
    // Replaces the lock screen laid over the home screen (tests): given the
    // lock type and the callback that receives the unlock result.
    std::function<QWidget*(QWidget* parent, int securityType, std::function<void(bool)> onResult)> lockPage;
    // Opens the bill editor for a new spending bill.
    std::function<void(QWidget* from)> openBillEditor;

    static AppRoutes& instance();
};
