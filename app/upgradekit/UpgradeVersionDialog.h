#pragma once

#include "upgradekit/UpgradeVersionInfo.h"

#include <QWidget>

class OverlayRoute;

// The body of the upgrade offer: title, version, change-log lines, and the
// ignore and download buttons. Both buttons close the dialog; download then
// opens the link in the browser (https links only).
class UpgradeVersionDialog : public QWidget {
    Q_OBJECT
public:
    explicit UpgradeVersionDialog(UpgradeVersionInfo info, QWidget* parent = nullptr);

    // Shows the offer in the application's dialog frame over the context's
    // window and returns at once.
    static OverlayRoute* show(QWidget* context, const UpgradeVersionInfo& info);

private:
    UpgradeVersionInfo _info;
};
