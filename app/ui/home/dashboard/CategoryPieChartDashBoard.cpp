#include "ui/home/dashboard/CategoryPieChartDashBoard.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/HomePageData.h"
#include "ui/home/dashboard/CategoryStatItemSimpleWidget.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/switches.h"
#include "utils/money/money_format.h"

#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr double kAreaRatio = 2.5;
constexpr int kTopCount = 5;
constexpr qreal kDonutPieSize = 0.9;
constexpr qreal kDonutHoleSize = 0.6;

// The donut with the kind's total in its hole.
class DonutView : public dashboard::RatioChartView {
public:
    explicit DonutView(QWidget* parent) : RatioChartView(0, 0, parent) {}
    QString centerText;

protected:
    void drawForeground(QPainter* painter, const QRectF& rect) override {
        RatioChartView::drawForeground(painter, rect);
        if (centerText.isEmpty()) return;
        // The text stays inside the hole with some air to the ring: the
        // largest square in it, a little smaller; the size shrinks to fit,
        // then the text is elided.
        const QRectF plot = chart()->plotArea();
        const qreal hole = qMin(plot.width(), plot.height()) * kDonutPieSize * kDonutHoleSize;
        const qreal side = hole / std::sqrt(2.0) - 4;
        if (side < 8) return;
        QFont f = font();
        f.setBold(true);
        int px = 12;
        for (; px > 8; --px) {
            f.setPixelSize(px);
            if (QFontMetricsF(f).horizontalAdvance(centerText) <= side) break;
        }
        f.setPixelSize(px);
        const QRectF box(plot.center().x() - side / 2, plot.center().y() - side / 2, side, side);
        painter->setFont(f);
        painter->setPen(dashboard::axisColor());
        painter->drawText(box, Qt::AlignCenter,
                          QFontMetricsF(f).elidedText(centerText, Qt::ElideRight, side));
    }
};

}  // namespace

CategoryPieChartDashBoard::CategoryPieChartDashBoard(QWidget* parent) : HomeMonthCard(buildCardBg(), parent) {
    setObjectName(QStringLiteral("categoryPieChartDashBoard"));
    const auto& t = themeProvider().current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    auto* area = new dashboard::RatioBox(kAreaRatio, 0, this);
    _area = new QStackedLayout(area->content());
    _empty = new QLabel(area->content());
    _empty->setObjectName(QStringLiteral("categoryEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    t.bodySmall.applyTo(_empty);
    _area->addWidget(_empty);

    _chartRow = new QWidget(area->content());
    auto* row = new QHBoxLayout(_chartRow);
    row->setContentsMargins(0, 0, 0, 0);
    _chart = new DonutView(_chartRow);
    row->addWidget(_chart, 1);
    _top = new QWidget(_chartRow);
    _topRows = new QVBoxLayout(_top);
    _topRows->setContentsMargins(0, 0, 0, 0);
    _topRows->setSpacing(6);
    row->addWidget(_top, 1);
    _area->addWidget(_chartRow);
    column->addWidget(area);

    _switch = new SwitchButton({S::of().spend(), S::of().income()}, _kind, [this](int index) { setKind(index); }, this);
    column->addWidget(_switch, 0, Qt::AlignHCenter);
    watchHomeData();
}

void CategoryPieChartDashBoard::setKind(int kind) {
    _kind = kind == 1 ? 1 : 0;
    _switch->setSelectedIndex(_kind);
    _draw();
}

void CategoryPieChartDashBoard::redraw() {
    _stats = dashboard::computeCategoryStats(homeData().monthStatistics());
    _draw();
}

QString CategoryPieChartDashBoard::emptyText() const {
    return _area->currentWidget() == _empty ? _empty->text() : QString();
}

QStringList CategoryPieChartDashBoard::topTexts() const {
    QStringList out;
    if (_top->isHidden()) return out;
    for (auto* item : _top->findChildren<CategoryStatItemSimpleWidget*>(Qt::FindDirectChildrenOnly)) out << item->text();
    return out;
}

QList<double> CategoryPieChartDashBoard::sliceValues() const {
    QList<double> out;
    for (auto* series : _chart->chart()->series())
        for (QPieSlice* slice : static_cast<QPieSeries*>(series)->slices()) out << slice->value();
    return out;
}

QList<QColor> CategoryPieChartDashBoard::sliceColors() const {
    QList<QColor> out;
    for (auto* series : _chart->chart()->series())
        for (QPieSlice* slice : static_cast<QPieSeries*>(series)->slices()) out << slice->color();
    return out;
}

void CategoryPieChartDashBoard::_draw() {
    if (_stats.isEmpty()) {
        _empty->setText(_kind == 1 ? S::of().common_no_income_data() : S::of().common_no_spend_data());
        _area->setCurrentWidget(_empty);
        return;
    }
    _area->setCurrentWidget(_chartRow);
    const QList<CategoryStat>& rows = _stats.ofKind(_kind);

    QChart* chart = _chart->chart();
    chart->removeAllSeries();
    auto* series = new QPieSeries();
    series->setHoleSize(kDonutHoleSize);
    series->setPieSize(kDonutPieSize);
    for (int i = 0; i < rows.size(); ++i) {
        QPieSlice* slice = series->append(rows[i].category->name.value_or(QString()), rows[i].getValue(_kind));
        slice->setColor(dashboard::categoryColor(_kind, i));
        slice->setBorderColor(Qt::transparent);
        slice->setLabelVisible(false);
    }
    chart->addSeries(series);
    static_cast<DonutView*>(_chart)->centerText =
        rows.isEmpty() ? QString() : date_utils::formatMoney(_stats.totalOfKind(_kind));
    _chart->viewport()->update();

    while (QLayoutItem* item = _topRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    _top->setVisible(!rows.isEmpty());
    if (rows.isEmpty()) return;
    const auto& t = themeProvider().current();
    auto* title = new QLabel(S::of().top_5(), _top);
    t.bodySmall.withWeight(QFont::Bold).applyTo(title);
    _topRows->addStretch(1);
    _topRows->addWidget(title);
    const QList<CategoryStat> top = dashboard::topRows(rows, kTopCount);
    for (int i = 0; i < top.size(); ++i) _topRows->addWidget(new CategoryStatItemSimpleWidget(top[i], i, _top));
    _topRows->addStretch(1);
}
