#pragma once

#include "ui/base/BasePage.h"
#include "ui/widget/TapArea.h"
#include "utils/app_platform.h"

#include <QString>
#include <vector>

// One supported platform: its icon file, name, link (an address, or a hint
// shown to the user) and whether it is listed on this platform.
struct CrossPlatformItem {
    QString icon;
    QString name;
    QString link;
    bool visible = true;

    bool isAddress() const;
    // The icon on the resource host.
    QString getIcon() const;
};

namespace appstore_helper {
// Whether the rating row is offered: phones only, signed in, and registered
// more than three days ago.
bool showAppStoreScore(AppPlatform platform = currentAppPlatform());
}  // namespace appstore_helper

// The card at the top of the settings list that leads to the other
// platforms screen.
class CrossPlatformWidget : public TapArea {
    Q_OBJECT
public:
    explicit CrossPlatformWidget(QWidget* parent = nullptr);
    static QString hintFor(AppPlatform platform);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// Where else the application runs, with download links; the login-devices
// screen for a signed-in user.
class CrossPlatformPage : public BasePage {
    Q_OBJECT
public:
    explicit CrossPlatformPage(QWidget* parent = nullptr);

    static std::vector<CrossPlatformItem> getPlatforms(AppPlatform platform = currentAppPlatform());
    // Opens an address in the browser (with the client parameters), else
    // shows the hint for three seconds.
    static void openLink(const CrossPlatformItem& item);
};
