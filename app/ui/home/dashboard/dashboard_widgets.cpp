#include "ui/home/dashboard/dashboard_widgets.h"

#include "ui/home/HomePageData.h"
#include "ui/home/home_buttons.h"
#include "ui/theme/ThemeManager.h"

#include <QChart>
#include <QGraphicsLayout>

namespace dashboard {

namespace {

// The height for a width at the ratio: at least 60, capped at maxHeight when
// that is above 0.
int dashRatioHeight(int width, double ratio, int maxHeight) {
    int h = qMax(60, int(width / ratio));
    if (maxHeight > 0) h = qMin(h, maxHeight);
    return h;
}

// Height for width, so the layout asks for the height while it places the
// box; setting a fixed height from a resize would start another layout pass,
// and inside a scroll area whose scroll bar comes and goes that never ends.
QSizePolicy dashFollowingWidth(QSizePolicy policy) {
    policy.setVerticalPolicy(QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    return policy;
}

}  // namespace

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
    if (_ratio > 0) setSizePolicy(dashFollowingWidth(sizePolicy()));
}

RatioBox::RatioBox(double ratio, int maxHeight, QWidget* parent)
    : QWidget(parent), _ratio(ratio), _maxHeight(maxHeight), _content(new QWidget(this)) {
    if (_ratio > 0) setSizePolicy(dashFollowingWidth(sizePolicy()));
}

// Placing a child never changes the box's own size: no new layout pass.
void RatioBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _content->setGeometry(rect());
}

bool RatioBox::hasHeightForWidth() const { return _ratio > 0 || QWidget::hasHeightForWidth(); }

int RatioBox::heightForWidth(int width) const {
    return _ratio > 0 ? dashRatioHeight(width, _ratio, _maxHeight) : QWidget::heightForWidth(width);
}

QSize RatioBox::sizeHint() const {
    const QSize hint = QWidget::sizeHint();
    if (_ratio <= 0) return hint;
    const int w = hint.width() > 0 ? hint.width() : 320;
    return {w, dashRatioHeight(w, _ratio, _maxHeight)};
}

bool RatioChartView::hasHeightForWidth() const { return _ratio > 0 || QChartView::hasHeightForWidth(); }

int RatioChartView::heightForWidth(int width) const {
    return _ratio > 0 ? dashRatioHeight(width, _ratio, _maxHeight) : QChartView::heightForWidth(width);
}

QSize RatioChartView::sizeHint() const {
    const QSize hint = QChartView::sizeHint();
    if (_ratio <= 0) return hint;
    return {hint.width(), dashRatioHeight(hint.width(), _ratio, _maxHeight)};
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
