#include "ui/home/month/MainBillListForPC.h"

#include "core/Clock.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/home/month/CalendarDataDashBoard.h"
#include "ui/home/month/month_rows.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "utils/functions.h"

#include <QDateTime>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

MainBillListForPC::MainBillListForPC(RefreshCallback refresh, QWidget* parent)
    : QWidget(parent), _refresh(std::move(refresh)) {
    setObjectName(QStringLiteral("mainBillListForPC"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 0, 12, 0);
    col->setSpacing(0);
    _calendar = new CalendarDataDashBoard([this](int y, int m, int d) { scrollToDay(y, m, d); }, this);
    col->addSpacing(12);
    col->addWidget(_calendar);
    col->addSpacing(12);
    _empty = new EmptyListHintWidget(S::of().main_bill_empty_title(), std::nullopt, this);
    col->addWidget(_empty);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("pcMonthListScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    col->addWidget(_scroll, 1);
    _data = home_page::homeDataProvider().watch();
    _listener = ChangeNotifier::makeListener([this] { _rebuild(); });
    _data->addListener(_listener);
    _rebuild();
}

MainBillListForPC::~MainBillListForPC() { _data->removeListener(_listener); }

bool MainBillListForPC::isEmpty() const { return _data->monthList().isEmpty(); }

QCoro::Task<> MainBillListForPC::refreshByUser() {
    if (!_gate.accept(Clock::nowMs())) {
        functions::toast(S::of().toast_alert_too_frequency());
        co_return;
    }
    if (_refresh) co_await _refresh();
}

std::optional<int> MainBillListForPC::getSelectedDate() const {
    if (!_calendar) return std::nullopt;
    return _calendar->selectedDay();
}

int MainBillListForPC::selectedDay() const { return std::max(0, getSelectedDate().value_or(0)); }

QWidget* MainBillListForPC::rowWidget(int position) const {
    if (position < 0 || position >= int(_rows.size())) return nullptr;
    return _rows[position];
}

void MainBillListForPC::_animateTo(int value, int ms, QEasingCurve curve) {
    QScrollBar* bar = _scroll->verticalScrollBar();
    auto* anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(ms);
    anim->setEasingCurve(curve);
    anim->setStartValue(bar->value());
    anim->setEndValue(std::min(value, bar->maximum()));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainBillListForPC::scrollToTop() { _animateTo(0, 1000, QEasingCurve::OutCirc); }

void MainBillListForPC::scrollToDay(int year, int month, int day) {
    const qint64 midnight = QDate(year, month, day).startOfDay().toSecsSinceEpoch();
    const auto row = _data->monthList().dayList.getGroupIndex(midnight);
    if (!row) return;
    if (QWidget* w = rowWidget(*row)) _animateTo(w->y(), 600, QEasingCurve::InOutCubic);
}

void MainBillListForPC::_rebuild() {
    const MonthBillList& list = _data->monthList();
    const int rows = list.size();
    _empty->setVisible(rows == 0);
    _scroll->setVisible(rows > 0);
    _rows.clear();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("pcMonthListContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const auto& days = list.dayList;
    for (int i = 0; i < rows; ++i) {
        QWidget* w = nullptr;
        if (const BillGroupDay* g = days.groupAt(i)) {
            const qint64 time = home_month::newBillTimeOfGroup(g->time);
            QPointer<MainBillListForPC> self(this);
            w = month_rows::buildBillGroup(
                content, *g,
                [self, time] {
                    if (self) HomeRoutes::instance().openBillEditor(self, 0, QDateTime::fromSecsSinceEpoch(time));
                },
                i == 0 ? 0 : 12);
        } else if (const Bill* b = days.billAt(i)) {
            w = month_rows::buildBillItemRow(content, i, *b, 0.8, b->lastInGroup);
        }
        if (!w) w = new QWidget(content);
        _rows.emplace_back(w);
        col->addWidget(w);
    }
    if (rows > 0) col->addWidget(new ResponsiveListFooter(true, content));
    col->addStretch(1);
    _scroll->setWidget(content);
}
