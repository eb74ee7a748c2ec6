/*
 * Draws the divided card row and assembles the bar-over-scroll-area page; the page's layout places
 * both parts, and the caller then fills the returned scroll area with its own content.
 */
#include "ui/asset/submit/asset_form_parts.h"

#include "ui/base/BasePage.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLAppBar.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace asset_form_parts {

CardTapRow::CardTapRow(bool bottomDivider, QWidget* parent) : TapArea(parent), _divider(bottomDivider) {}

void CardTapRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme().cardColor);
    if (!_divider) return;
    p.setPen(QPen(theme().dividerColor, 0.5));
    // Half a pen width above the edge, so the 0.5 px stroke fills exactly the last half pixel of
    // the row and is not cut off.
    p.drawLine(QPointF(16, height() - 0.25), QPointF(width(), height() - 0.25));
}

QScrollArea* buildScrollPage(BasePage* page, const QString& title, const char* scrollName, VLAppBar** barOut) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* scroll = new QScrollArea(page);
    scroll->setObjectName(QString::fromLatin1(scrollName));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    AppBarOptions bar;
    bar.centerTitle = true;
    // The scroll area is created before the bar, although it sits below it, because the bar's
    // options need the pointer.
    bar.scrollArea = scroll;
    VLAppBar* appBar = AppTheme::buildAppBar(page, title, bar);
    if (barOut) *barOut = appBar;
    column->addWidget(appBar);
    column->addWidget(scroll, 1);
    return scroll;
}

}  // namespace asset_form_parts
