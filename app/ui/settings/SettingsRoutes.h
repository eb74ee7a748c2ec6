#pragma once

#include <QString>
#include <functional>

class BasePage;
class QWidget;

// The screens the settings list opens that live in other folders, as
// factories. Those not built yet start as stand-ins that show only their
// title; replacing a factory plugs the real screen in.
struct SettingsRoutes {
    std::function<BasePage*()> clearBook;
    std::function<BasePage*()> importPage;
    std::function<BasePage*()> loginRecords;
    // The app-lock options; reports the chosen protection type.
    std::function<void(QWidget* from, std::function<void(int type)> onChosen)> securitySheet;
    // The app-lock protection type of the current user (-1: none).
    std::function<int()> securityProtectType;

    static SettingsRoutes& instance();
    static SettingsRoutes defaults();
};
