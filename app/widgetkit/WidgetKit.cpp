#include "widgetkit/WidgetKit.h"

#include <QDebug>

QCoro::Task<> WidgetKit::refreshWidgetKit(AppPlatform platform) {
    // Only iOS has home-screen widgets; this build sends nothing and reads no
    // bills for them.
    if (platform != AppPlatform::IOS) co_return;
    qDebug() << "refreshWidgetKit: no widget host in this build";
}
