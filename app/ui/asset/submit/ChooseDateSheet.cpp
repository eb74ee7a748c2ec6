/*
 * Builds a sheet of day numbers in rows of seven and reports the day that is tapped. The
 * constructor makes one cell per day, gives them a common width-to-height ratio taken from the
 * window, and hands each a tap handler that carries its own day. Which day is marked is settled
 * when the cells are made, so another mark needs a new sheet. show() wraps the widget in a sheet
 * route and returns that route.
 */
#include "ui/asset/submit/ChooseDateSheet.h"

#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/TapArea.h"
#include "utils/DeviceUtils.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace choose_date_detail {

// One day: its number on the option shape, accent-filled when chosen; the
// colour change animates over 200 ms.
class DayCell : public TapArea {
public:
    DayCell(int day, bool selected, double ratio, QWidget* parent) : TapArea(parent), _day(day), _ratio(ratio) {
        setObjectName(QStringLiteral("dayCell%1").arg(day));
        setAccessibleName(QString::number(day));
        setCursor(Qt::PointingHandCursor);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setMinimumWidth(32);
        // The fade runs once, from 0 to 1, and only in a cell made as the chosen one; its ticks do
        // nothing but repaint.
        _fade = new QVariantAnimation(this);
        _fade->setDuration(200);
        connect(_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
        _fade->setStartValue(0.0);
        _fade->setEndValue(1.0);
        _selected = selected;
        setProperty("selectedDay", selected);
        if (selected) _fade->start();
    }

    int day() const { return _day; }
    bool isSelected() const { return _selected; }
    bool hasHeightForWidth() const override { return true; }
    // The width over the ratio, cut to whole pixels and never under 24: 56 wide gives 31 at ratio
    // 1.8, while 2.8 would give 20 and is raised to 24.
    int heightForWidth(int w) const override { return qMax(24, int(w / _ratio)); }
    QSize sizeHint() const override { return {56, heightForWidth(56)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& t = theme();
        // An unchosen cell keeps share 0: its fill is fully transparent and its number has the
        // plain text colour. In the chosen one the share drives both the fill's opacity and the
        // number's shift towards onSecondary.
        const double share = _selected ? _fade->currentValue().toDouble() : 0.0;
        BoxDecoration bg = buildOptionBg();
        bg.filled = true;
        QColor fill = t.scheme.secondary;
        fill.setAlphaF(share);
        bg.color = fill;
        bg.paint(p, rect());
        QFont f = font();
        f.setWeight(QFont::Medium);
        p.setFont(f);
        const QColor base = *t.bodyLarge.color;
        const QColor on = t.scheme.onSecondary;
        const QColor text = QColor::fromRgbF(base.redF() + (on.redF() - base.redF()) * share,
                                             base.greenF() + (on.greenF() - base.greenF()) * share,
                                             base.blueF() + (on.blueF() - base.blueF()) * share);
        p.setPen(text);
        p.drawText(rect(), Qt::AlignCenter, QString::number(_day));
    }

private:
    int _day;
    double _ratio;
    bool _selected = false;
    QVariantAnimation* _fade;
};

}  // namespace choose_date_detail

ChooseDateSheet::ChooseDateSheet(QString title, std::function<void(int)> onSelected, std::optional<int> selectedDay,
                                 int maxDay, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("chooseDateSheet"));
    const auto& t = theme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 0, 12, 16);
    column->setSpacing(0);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("chooseDateTitle"));
    heading->setTextFormat(Qt::PlainText);
    heading->setAlignment(Qt::AlignCenter);
    t.titleMedium.withSize(18).withWeight(600).applyTo(heading);
    column->addSpacing(16);
    column->addWidget(heading);
    column->addSpacing(16);
    _grid = new QGridLayout();
    _grid->setSpacing(8);
    const double ratio = cellRatio(parent ? parent : this);
    // Days start at 1, so -1 matches no cell and an absent choice marks nothing.
    const int chosen = selectedDay.value_or(-1);
    for (int day = 1; day <= maxDay; ++day) {
        auto* cell = new choose_date_detail::DayCell(day, day == chosen, ratio, this);
        cell->setOnTap([onSelected, day] {
            if (onSelected) onSelected(day);
        });
        // Counted from zero: day 7 lands in row 0, column 6, day 8 in row 1, column 0, and day 31
        // in row 4, column 2.
        _grid->addWidget(cell, (day - 1) / kColumns, (day - 1) % kColumns);
    }
    for (int c = 0; c < kColumns; ++c) _grid->setColumnStretch(c, 1);
    column->addLayout(_grid);
}

// The desktop test comes first and the tablet test second; a window that passes neither gets
// square cells. A larger ratio makes flatter cells, so the rows of a landscape window need less
// height.
double ChooseDateSheet::cellRatio(const QWidget* context) {
    const QSizeF size = Responsive::windowSize(context);
    const bool landscape = DeviceUtils::isLandscapeScreen(size.toSize());
    if (Responsive::isDesktop(context)) return landscape ? 1.8 : 1.4;
    if (Responsive::isTablet(context)) return landscape ? 2.8 : 1.4;
    return 1;
}

OverlayRoute* ChooseDateSheet::show(QWidget* context, const QString& title, std::function<void(int)> onSelected,
                                    std::optional<int> selectedDay, int maxDay) {
    return showSheet(
        context,
        [title, onSelected, selectedDay, maxDay](QWidget* parent) -> QWidget* {
            return new ChooseDateSheet(title, onSelected, selectedDay, maxDay, parent);
        },
        {.compatForPC = true});
}
