/*
 * Builds a page with a centred title bar and nothing below it, keeping the route name and
 * arguments for its accessors.
 */
#include "ui/home/PlaceholderPage.h"

#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLAppBar.h"

#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& routeName, const QString& title, QVariantMap args, QWidget* parent)
    : BasePage(parent), _routeName(routeName), _args(std::move(args)) {
    setObjectName(QStringLiteral("placeholder.") + routeName);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    AppBarOptions o;
    o.centerTitle = true;
    layout->addWidget(new VLAppBar(title, o, this));
    // The stretch takes the remaining height, which holds the bar at the top.
    layout->addStretch(1);
}
