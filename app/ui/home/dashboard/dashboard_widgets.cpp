#include "ui/home/dashboard/dashboard_widgets.h"

#include "ui/home/HomePageData.h"
#include "ui/home/home_buttons.h"
#include "ui/theme/ThemeManager.h"

#include <QChart>
#include <QGraphicsLayout>
#include <QResizeEvent>

namespace dashboard {

HomeMonthCard::HomeMonthCard(const BoxDecoration& decoration, QWidget* parent) : DecoratedBox(decoration, parent) {}

HomeMonthCard::~HomeMonthCard() = default;

void HomeMonthCard::watchHomeData() {
    _data = home_page::homeDataProvider().watch();
    _watch = std::make_unique<NotifierWatch>(*_data, [this] { redraw(); }, _data);
    redraw();
}

RatioChartView::RatioChartView(double ratio, int maxHeight, QWidget* parent)
    : QChartView(new QChart(), parent), _ratio(ratio), _maxHeight(maxHeight) {
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
    chart()->setBackgroundVisible(false);
    chart()->legend()->hide();
    chart()->setMargins(QMargins(0, 0, 0, 0));
    chart()->layout()->setContentsMargins(0, 0, 0, 0);
}

namespace {

void followWidth(QWidget* w, int width, double ratio, int maxHeight) {
    if (ratio <= 0) return;
    int h = qMax(60, int(width / ratio));
    if (maxHeight > 0) h = qMin(h, maxHeight);
    if (w->minimumHeight() != h || w->maximumHeight() != h) w->setFixedHeight(h);
}

}  // namespace

RatioBox::RatioBox(double ratio, int maxHeight, QWidget* parent) : QWidget(parent), _ratio(ratio), _maxHeight(maxHeight) {}

void RatioBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    followWidth(this, e->size().width(), _ratio, _maxHeight);
}

void RatioChartView::resizeEvent(QResizeEvent* e) {
    QChartView::resizeEvent(e);
    followWidth(this, e->size().width(), _ratio, _maxHeight);
}

QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(c.alphaF() * opacity);
    return c;
}

QColor axisColor() {
    const auto& t = themeProvider().current();
    return t.bodyLarge.color.value_or(t.scheme.onSurface);
}

}  // namespace dashboard
