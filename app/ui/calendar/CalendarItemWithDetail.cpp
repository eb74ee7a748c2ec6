#include "ui/calendar/CalendarItemWithDetail.h"

#include "ui/base/base.h"
#include "ui/calendar/calendar_logic.h"
#include "ui/theme/FontConfigs.h"
#include "ui/theme/ThemeManager.h"

#include <QPainter>

void CalendarItemWithDetail::paint(QPainter& p, const QRect& rect) const {
    const ThemeData& theme = themeProvider().current();
    const QColor secondary = theme.scheme.secondary;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect, theme.cardColor);
    const QRect cell = rect.adjusted(2, 2, -2, -2);
    if (selected) {
        QColor tint = secondary;
        tint.setAlphaF(0.2);
        p.setPen(Qt::NoPen);
        p.setBrush(tint);
        p.drawRoundedRect(cell, 2, 2);
    }
    // Outside the shown month the group is withheld, so only the number comes back even when group
    // is set.
    const QStringList lines = calendar_logic::cellLines(day, inMonth ? group : nullptr);
    // Fixed pixel sizes: the cells ignore the system text scale.
    QFont dayFont = p.font();
    dayFont.setPixelSize(14);
    QFont figureFont = p.font();
    figureFont.setPixelSize(10);
    const int lineH = std::max(QFontMetrics(figureFont).height(), cell.height() / 4);
    const int dayH = QFontMetrics(dayFont).height() + 4;
    // Room for two figure lines is reserved whether or not they exist, so the day number sits at
    // the same height in cells of equal size.
    int y = cell.top() + std::max(2, (cell.height() - dayH - 2 * lineH) / 2);

    QColor dayColor = FontConfigs::getTextColorMain(theme.isDark());
    if (!inMonth) {
        dayColor = theme.bodySmall.color.value_or(theme.hintColor);
        dayColor.setAlphaF(0.5);
    }
    p.setFont(dayFont);
    p.setPen(selected ? secondary : dayColor);
    p.drawText(QRect(cell.left(), y, cell.width(), dayH), Qt::AlignCenter, lines.value(0));
    y += dayH;
    p.setFont(figureFont);
    const QFontMetrics fm(figureFont);
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Skipped without moving y, so no gap is left.
        if (line.isEmpty()) continue;
        const int type = line.startsWith(QLatin1Char('-')) ? 0 : 1;
        p.setPen(selected ? secondary : getBillColor(type));
        p.drawText(QRect(cell.left(), y, cell.width(), lineH), Qt::AlignCenter,
                   fm.elidedText(line, Qt::ElideRight, cell.width()));
        y += lineH;
    }
    p.restore();
}
