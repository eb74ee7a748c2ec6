#include "ui/home/month/CalendarDataDashBoard.h"

#include "core/Clock.h"
#include "ui/base/base.h"
#include "ui/home/home_state.h"
#include "ui/home/month/home_controls.h"
#include "ui/home/month/month_logic.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/KitIcon.h"

#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace home_month;

namespace {

// One day: the number, then the day's money lines.
class DayCell : public QWidget {
public:
    DayCell(int day, const BillGroupDay* group, bool selected, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _selected(selected), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("calendarDay%1").arg(day));
        setCursor(Qt::PointingHandCursor);
        const auto& t = themeProvider().current();
        const QColor accent = t.scheme.secondary;
        auto* col = new QVBoxLayout(this);
        col->setContentsMargins(2, 4, 2, 2);
        col->setSpacing(0);
        auto* number = new QLabel(QString::number(day), this);
        number->setAlignment(Qt::AlignHCenter);
        (selected ? t.bodyMedium.withColor(accent) : t.bodyMedium).applyTo(number);
        col->addWidget(number);
        if (group) {
            for (const MoneyLine& line : calendarMoneyLines(group->getTotalSpend(), group->getTotalIncome())) {
                auto* l = new QLabel(line.text, this);
                l->setObjectName(line.isSpend ? QStringLiteral("daySpend") : QStringLiteral("dayIncome"));
                l->setAlignment(Qt::AlignHCenter);
                TextStyle{.color = selected ? accent : getBillColor(line.isSpend ? 0 : 1), .size = 9}.applyTo(l);
                col->addWidget(l);
            }
        }
        col->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& t = themeProvider().current();
        QColor bg = t.cardColor;
        if (_selected) {
            bg = t.scheme.secondary;
            bg.setAlphaF(0.2f);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) _onTap();
    }

private:
    bool _selected;
    std::function<void()> _onTap;
};

QToolButton* roundButton(QWidget* parent, KitIconKind icon, const QString& name) {
    const auto& t = themeProvider().current();
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(kitIcon(icon, 18, *t.bodyLarge.color));
    b->setFixedSize(32, 32);
    b->setStyleSheet(QStringLiteral("QToolButton { border-radius: 16px; background: %1; }").arg(cssColor(t.pageBackground)));
    return b;
}

}  // namespace

CalendarDataDashBoard::CalendarDataDashBoard(OnDayTap onDayTap, QWidget* parent)
    : QWidget(parent), _onDayTap(std::move(onDayTap)) {
    setObjectName(QStringLiteral("calendarDashBoard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const DateFilter& month = home_page::homeTimeProvider();
    const QDate today = Clock::now().date();
    if (month.year == today.year() && month.month == today.month()) _selected = today.day();
    _data = home_page::homeDataProvider().watch();
    _listener = ChangeNotifier::makeListener([this] { _rebuild(); });
    _data->addListener(_listener);
    home_page::homeTimeProvider().addListener(_listener);
    _rebuild();
}

CalendarDataDashBoard::~CalendarDataDashBoard() {
    _data->removeListener(_listener);
    home_page::homeTimeProvider().removeListener(_listener);
}

void CalendarDataDashBoard::tapDay(int day) {
    _selected = toggledDay(_selected, day);
    const DateFilter& month = home_page::homeTimeProvider();
    const int y = month.year, m = month.month;
    _rebuild();
    if (_onDayTap) _onDayTap(y, m, day);
}

void CalendarDataDashBoard::_setMonth(int year, int month) { home_page::homeTimeProvider().setMonthFilter(year, month); }

void CalendarDataDashBoard::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _applyCellHeights();
}

void CalendarDataDashBoard::_applyCellHeights() {
    if (!_grid) return;
    const QWidget* win = window();
    const double ratio = calendarCellRatio(win ? win->width() : width());
    const int cellW = std::max(1, (width() - 24 - 6 * _grid->horizontalSpacing()) / 7);
    const int cellH = int(cellW / ratio);
    for (int i = 0; i < _grid->count(); ++i)
        if (QWidget* w = _grid->itemAt(i)->widget()) w->setFixedHeight(cellH);
}

void CalendarDataDashBoard::_rebuild() {
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    const auto& t = themeProvider().current();
    const DateFilter& month = home_page::homeTimeProvider();
    const int y = month.year, m = month.month;
    _days.clear();
    const auto& list = _data->monthList().dayList;
    for (int row = 0; row < list.size(); ++row)
        if (const BillGroupDay* g = list.groupAt(row)) _days.insert(QDateTime::fromSecsSinceEpoch(g->time).date().day(), *g);

    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), this);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    auto* header = new QHBoxLayout();
    auto* prev = roundButton(card, KitIconKind::ArrowLeft, QStringLiteral("calendarPrev"));
    auto* next = roundButton(card, KitIconKind::ArrowRight, QStringLiteral("calendarNext"));
    connect(prev, &QToolButton::clicked, this, [this, y, m] {
        const auto [py, pm] = stepMonth(y, m, -1);
        _setMonth(py, pm);
    });
    connect(next, &QToolButton::clicked, this, [this, y, m] {
        const auto [ny, nm] = stepMonth(y, m, 1);
        _setMonth(ny, nm);
    });
    auto* chooser = new AppBarChoseMonthWidget(
        [this](const DateFilter&, const DateFilter& picked) {
            if (picked.isMonthMode()) _setMonth(picked.year, picked.month);
        },
        y, m, {.showRangeConfig = true, .onCard = true}, card);
    header->addStretch(1);
    header->addWidget(prev);
    header->addWidget(chooser);
    header->addWidget(next);
    header->addStretch(1);
    col->addLayout(header);

    _grid = new QGridLayout();
    _grid->setHorizontalSpacing(4);
    _grid->setVerticalSpacing(4);
    static const char* const labels[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    auto* week = new QHBoxLayout();
    for (const char* label : labels) {
        auto* l = new QLabel(QString::fromUtf8(label), card);
        l->setAlignment(Qt::AlignCenter);
        t.bodySmall.applyTo(l);
        week->addWidget(l, 1);
    }
    col->addLayout(week);
    const CalendarGrid grid = calendarGrid(y, m);
    _cellCount = grid.cells();
    for (int c = 0; c < 7; ++c) _grid->setColumnStretch(c, 1);
    for (int day = 1; day <= grid.days; ++day) {
        const int cell = grid.blanks + day - 1;
        const auto it = _days.constFind(day);
        auto* w = new DayCell(day, it == _days.constEnd() ? nullptr : &*it, day == _selected,
                              [this, day] { tapDay(day); }, card);
        _grid->addWidget(w, cell / 7, cell % 7);
    }
    col->addLayout(_grid);
    static_cast<QVBoxLayout*>(layout())->addWidget(card);
    _content = card;
    _applyCellHeights();
}
