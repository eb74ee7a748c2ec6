/*
 * Wraps the settings computed from a category's bill groups in chart widgets. The day chart is
 * nested, with a ratio box holding a card that holds the chart, while the month chart comes back
 * as the bare view. Both read the theme's hint colour at the moment of building and pass it into
 * the settings.
 */
#include "ui/statistics/category/category_bar_charts.h"

#include "ui/home/dashboard/dashboard_widgets.h"
#include "ui/statistics/category/CategoryBarChartView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"

#include <QVBoxLayout>

namespace {

constexpr double kDayChartRatio = 1.7;
constexpr qreal kCardRadius = 4;

}  // namespace

QWidget* buildDayBarChart(QWidget* context, const Category& category, int year, int month,
                          const RangeBillListDay& list) {
    const QColor hint = themeProvider().current().hintColor;
    auto* box = new dashboard::RatioBox(kDayChartRatio, 0, context);
    box->setObjectName(QStringLiteral("categoryDayBarChart"));
    BoxDecoration card;
    card.color = QColor(Qt::transparent);
    card.radii = CornerRadii{kCardRadius, kCardRadius, kCardRadius, kCardRadius};
    // The card is a child of the box's content, not of the box, and the margin-free layouts make
    // card and chart fill that area.
    auto* cardBox = new DecoratedBox(card, box->content());
    auto* boxLayout = new QVBoxLayout(box->content());
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(cardBox);
    auto* cardLayout = new QVBoxLayout(cardBox);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    cardLayout->addWidget(new CategoryBarChartView(dayBarChartSettings(category, year, month, list, hint), cardBox));
    // The caller gets the outer box, so the chart itself has to be looked up among its
    // descendants.
    return box;
}

CategoryBarChartView* buildMonthBarChart(QWidget* context, const Category& category, const RangeBillListMonth& list) {
    auto* view = new CategoryBarChartView(monthBarChartSettings(category, list, themeProvider().current().hintColor),
                                          context);
    view->setObjectName(QStringLiteral("categoryMonthBarChart"));
    return view;
}
