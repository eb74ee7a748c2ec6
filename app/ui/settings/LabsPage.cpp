/*
 * Shows a region row and a route row and renews them after each choice. The constructor sets up
 * the app bar and an empty column, and _rebuild fills that column from the values HostConfig gives
 * at that moment. A tap on a row opens an option dialog; the chosen option writes to HostConfig
 * first and then calls _rebuild, so the row reads back the new value.
 */
#include "ui/settings/LabsPage.h"

#include "core/HostConfig.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/velmora_dialog.h"
#include "ui/settings/settings_kit.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "utils/functions.h"
#include "utils/vibrate.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace labs_page_detail {

QWidget* hint(const QString& text, QWidget* parent) {
    QLabel* label = settings_kit::text(text, theme().bodySmall, parent);
    label->setContentsMargins(16, 8, 16, 0);
    return label;
}

}  // namespace labs_page_detail

LabsPage::LabsPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("labsPage"));
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new VLAppBar(S::of().labs_title(), {}, this));
    _content = new QWidget(this);
    _column = new QVBoxLayout(_content);
    _column->setContentsMargins(12, 12, 12, 12);
    _column->setSpacing(0);
    col->addWidget(_content, 1);
    _rebuild();
}

QString LabsPage::currentRouteName() {
    const QString host = HostConfig::getAPIHost();
    // Only addresses are compared: if two routes shared one, picking the second would still show
    // the name of the first.
    for (const Host& h : HostConfig::getBackupHostList())
        if (h.host == host) return h.name;
    return QString();
}

void LabsPage::_rebuild() {
    // Clearing comes first because this also runs after each choice; otherwise the new rows would
    // be added below the old ones.
    discardLayoutWidgets(_column);
    const S s = S::of();
    VLListTile::Options location;
    location.trailing = settings_kit::valueWithArrow(HostConfig::getLocationName(), "labsLocationValue");
    location.shape = buildOptionBg().radii;
    location.onTap = [this] { _showLocationSheet(); };
    auto* locationRow = new VLListTile(s.location_title(), location, _content);
    locationRow->setObjectName(QStringLiteral("labsLocationRow"));
    _column->addWidget(locationRow);
    _column->addWidget(labs_page_detail::hint(s.location_hint(), _content));
    _column->addSpacing(24);

    VLListTile::Options route;
    route.trailing = settings_kit::valueWithArrow(currentRouteName(), "labsRouteValue");
    route.shape = buildOptionBg().radii;
    route.onTap = [this] { _showNetworkHost(); };
    auto* routeRow = new VLListTile(s.network_route_title(), route, _content);
    routeRow->setObjectName(QStringLiteral("labsRouteRow"));
    _column->addWidget(routeRow);
    _column->addWidget(labs_page_detail::hint(s.network_route_hint(), _content));
    _column->addStretch(1);
}

void LabsPage::_showLocationSheet() {
    vibrate::vibrate_click();
    const S s = S::of();
    // An option may run after the page is gone, hence the QPointer. The region is stored either
    // way; only the rebuild is skipped.
    QPointer<LabsPage> self(this);
    auto choose = [self](bool overseas) {
        return [self, overseas] {
            HostConfig::updateLocation(overseas);
            if (self) self->_rebuild();
        };
    };
    showSimpleOptionDialog(this, s.location_title(),
                           {{s.location_option_china(), choose(false), std::nullopt},
                            {s.location_option_overseas(), choose(true), std::nullopt}});
}

void LabsPage::_showNetworkHost() {
    vibrate::vibrate_click();
    QPointer<LabsPage> self(this);
    std::vector<SimpleDialogOption> options;
    for (const Host& h : HostConfig::getBackupHostList()) {
        // Copied by value, because h refers to an entry of the list being looped over and the
        // lambda runs long after the loop.
        const QString address = h.host;
        options.push_back({h.name, [self, address] {
                               functions::toast(S::of().network_route_switch());
                               // The host has to change before the rebuild, since currentRouteName
                               // looks it up again to find the name to show.
                               HostConfig::updateBackupHost(address);
                               if (self) self->_rebuild();
                           },
                           std::nullopt});
    }
    showSimpleOptionDialog(this, S::of().network_route_title(), options);
}
