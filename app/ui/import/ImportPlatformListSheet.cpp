/*
 * Shows the import sources the server offers and reports the one tapped. The local load gives an
 * empty list and a refresh is always asked for, so the rows come from loadFromAPI, and buildItem
 * turns each source into a tile with icon and name. The tap handler passes the source to the
 * callback from the constructor, which may close the sheet.
 */
#include "ui/import/ImportPlatformListSheet.h"

#include "account/AccountManager.h"
#include "core/network/api/ImportAPI.h"
#include "generated/l10n.h"
#include "ui/base/drawing.h"
#include "ui/image/NetworkImageWrapper.h"
#include "ui/image/PictureView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/kit_widgets.h"

#include <QLabel>

ImportPlatformListSheet::ImportPlatformListSheet(QString title, OnChoose onChoose, QWidget* parent)
    : AbsListSheet<ImportPlatform>({.title = std::move(title), .emptyHint = S::of().import_source_empty()}, std::nullopt,
                                   parent),
      _onChoose(std::move(onChoose)) {
    setObjectName(QStringLiteral("importPlatformSheet"));
}

QCoro::Task<std::optional<ImportPlatformListSheet::List>> ImportPlatformListSheet::loadFromDB() { co_return List(); }

QCoro::Task<bool> ImportPlatformListSheet::needRefresh(std::optional<List>) { co_return true; }

QCoro::Task<std::optional<ImportPlatformListSheet::List>> ImportPlatformListSheet::loadFromAPI() {
    const APIResult result = co_await ImportAPI().platforms(AccountManager::userId());
    // A failed request gives no value, while a success without data gives an empty list, so the
    // two outcomes stay distinguishable.
    if (!result.isSuccess()) co_return std::nullopt;
    const auto* list = result.dataAs<std::vector<ImportPlatform>>();
    co_return list ? *list : List();
}

QWidget* ImportPlatformListSheet::buildItem(const ImportPlatform& item, int) {
    VLListTile::Options o;
    auto* icon = new NetworkImageWrapper(item.icon.value_or(QString()), 24, 24);
    icon->setObjectName(QStringLiteral("importPlatformIcon"));
    // A missing picture leaves the square empty: no message fits in 24 px.
    if (PictureView* picture = icon->picture()) {
        picture->setErrorText([](const QString&) { return QString(); });
        picture->setBusyShown(false);
    }
    o.leading = icon;
    QLabel* name = plainLabel(item.name.value_or(QString()), nullptr, "importPlatformName");
    theme().bodyLarge.applyTo(name);
    o.titleWidget = name;
    // The tap comes after this function has returned, so the handler keeps a copy instead of the
    // reference to the list entry.
    const ImportPlatform platform = item;
    o.onTap = [this, platform] {
        // The handler closes the sheet: keep what it needs first.
        const OnChoose callback = _onChoose;
        if (callback) callback(platform);
    };
    auto* row = new VLListTile(QString(), o);
    row->setObjectName(QStringLiteral("importPlatformRow"));
    return divideWidget(row);
}
