#pragma once

#include "bean/Category.h"
#include "bean/RangeBillList.h"

class CategoryBarChartView;
class QWidget;

// The bar chart of a category page under a month filter: one bar per day of
// the month, in a see-through card with rounded corners whose height
// follows its width (1.7 : 1). Find the chart with
// findChild<CategoryBarChartView*>().
QWidget* buildDayBarChart(QWidget* context, const Category& category, int year, int month,
                          const RangeBillListDay& list);

// The bar chart of a category page under a year filter: one bar per month,
// each with its amount above it.
CategoryBarChartView* buildMonthBarChart(QWidget* context, const Category& category, const RangeBillListMonth& list);
