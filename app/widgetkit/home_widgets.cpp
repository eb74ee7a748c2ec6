/*
 * Holds the fixed list of widget kinds with their Chinese texts and picture paths, and the
 * platform test that tells whether the widgets are supported.
 */
#include "widgetkit/home_widgets.h"

namespace home_widgets {

bool isSupported(AppPlatform platform) { return platform == AppPlatform::IOS; }

const std::vector<WidgetItem>& widgets() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Entries fill WidgetItem by position, and all four fields are strings: swapping the light and
    // dark paths would still compile.
    static const std::vector<WidgetItem> list{
        {QStringLiteral("每日柱状图"), QStringLiteral("显示每日的收支情况柱状图"), QStringLiteral("/vl_widget_01.png"),
         QStringLiteral("/vl_widget_01dv2.png")},
        {QStringLiteral("本周汇总"), QStringLiteral("显示本周/最近七日收支情况"), QStringLiteral("/vl_widget_02.png"),
         QStringLiteral("/vl_widget_02dv2.png")},
        {QStringLiteral("预算使用"), QStringLiteral("显示当月的预算使用情况"), QStringLiteral("/vl_widget_03.png"),
         QStringLiteral("/vl_widget_03d.png")},
        // The fourth and fifth kinds show the pictures numbered 05 and 04.
        {QStringLiteral("今日收支"), QStringLiteral("显示当天以及当月的收支情况"), QStringLiteral("/vl_widget_05.png"),
         QStringLiteral("/vl_widget_05d.png")},
        {QStringLiteral("当月汇总"), QStringLiteral("显示当月的收支汇总"), QStringLiteral("/vl_widget_04.png"),
         QStringLiteral("/vl_widget_04d.png")},
        {QStringLiteral("数据对比"), QStringLiteral("当月与上个月收支的对比情况"), QStringLiteral("/vl_widget_06.png"),
         QStringLiteral("/vl_widget_06d.png")},
    };
    return list;
}

}  // namespace home_widgets
