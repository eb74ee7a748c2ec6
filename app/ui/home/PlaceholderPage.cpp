#include "ui/home/PlaceholderPage.h"

#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/home/HomeBar.h"
#include "ui/theme/ThemeManager.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

PlaceholderPage::PlaceholderPage(const QString& routeName, const QString& title, QVariantMap args, QWidget* parent)
    : BasePage(parent), _routeName(routeName), _args(std::move(args)) {
    setObjectName(QStringLiteral("placeholder.") + routeName);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new HomeBar(this);
    _back = HomeBar::iconButton(bar, HomeIcon::ArrowDown, QString(), [this] { closeRoute(this); },
                                QStringLiteral("placeholderBack"));
    // The down arrow turned a quarter reads as "back".
    QTransform turn;
    turn.rotate(90);
    _back->setIcon(QIcon(_back->icon().pixmap(24).transformed(turn, Qt::SmoothTransformation)));
    _back->hide();
    bar->setLeading(_back);
    auto* titleLabel = new QLabel(title, bar);
    titleLabel->setObjectName(QStringLiteral("placeholderTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    themeProvider().current().appBarTitleText.withoutColor().applyTo(titleLabel);
    bar->setTitle(titleLabel, true);
    layout->addWidget(bar);
    layout->addStretch(1);
}

void PlaceholderPage::showEvent(QShowEvent* e) {
    // Back only for a pushed page; inside the right pane there is nowhere to go back to.
    auto* nav = Navigator::of(this);
    _back->setVisible(nav && nav->currentPage() == this && nav->depth() > 1);
    BasePage::showEvent(e);
}
