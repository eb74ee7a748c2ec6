#pragma once

#include "utils/app_platform.h"

#include <QString>
#include <vector>

// The home-screen widget kinds the application offers, as the widget guide
// presents them. Only iOS has home-screen widgets; elsewhere the guide is
// reachable but its settings entry is not offered.
namespace home_widgets {

struct WidgetItem {
    QString name;
    QString desc;
    QString lightPicture;  // path on the resource host
    QString darkPicture;
};

bool isSupported(AppPlatform platform = currentAppPlatform());

// The six kinds, in the order the guide shows them.
const std::vector<WidgetItem>& widgets();

}  // namespace home_widgets
