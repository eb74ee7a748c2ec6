#include "ui/home/month/MainBillListForPC.h"

#include "core/Clock.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/home/month/CalendarDataDashBoard.h"
#include "ui/common/BillListView.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "utils/functions.h"

#include <QDateTime>
#include <algorithm>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// A frameless area that scrolls only up and down, and takes the height its
// column leaves rather than asking for its content's.
QScrollArea* verticalArea(const QString& name, QWidget* parent) {
    auto* area = new QScrollArea(parent);
    area->setObjectName(name);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    return area;
}

}  // namespace

MainBillListForPC::MainBillListForPC(RefreshCallback refresh, QWidget* parent)
    : QWidget(parent), _refresh(std::move(refresh)) {
    setObjectName(QStringLiteral("mainBillListForPC"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The calendar and the list scroll together only when the window is too
    // short for the calendar and the list's room for rows: the list never
    // shrinks to a sliver under the calendar, at any size or scale, and it
    // is then no second scrolling column inside the first.
    _column = verticalArea(QStringLiteral("pcMonthColumn"), this);
    _column->viewport()->installEventFilter(this);
    outer->addWidget(_column);
    auto* columnContent = new QWidget();
    columnContent->setObjectName(QStringLiteral("pcMonthColumnContent"));
    auto* col = new QVBoxLayout(columnContent);
    col->setContentsMargins(12, 0, 12, 0);
    col->setSpacing(0);
    _calendar = new CalendarDataDashBoard([this](int y, int m, int d) { scrollToDay(y, m, d); }, columnContent);
    col->addSpacing(12);
    col->addWidget(_calendar);
    col->addSpacing(12);
    _empty = new EmptyListHintWidget(S::of().main_bill_empty_title(), std::nullopt, columnContent);
    // Like the list, the hint takes what is left; squeezed, it drops its picture.
    _empty->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    col->addWidget(_empty);
    _loading = new ActivityIndicator(columnContent);
    _loading->setObjectName(QStringLiteral("pcMonthLoading"));
    col->addWidget(_loading, 0, Qt::AlignHCenter);
    // The list takes what the calendar leaves, at least its room for rows:
    // its own preferred height must not make the window taller than it was
    // made.
    _scroll = verticalArea(QStringLiteral("pcMonthListScroll"), columnContent);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("pcMonthListContent"));
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    _list = new BillListView({}, content);
    _list->setFitToContent(true);
    _list->rowDelegate()->setFirstGroupTopMargin(0);
    _list->billModel()->setGroupsTappable(true);
    connect(_list, &BillListView::groupTapped, this, [this](int, const AbsBillGroup& group) {
        const auto* day = dynamic_cast<const BillGroupDay*>(&group);
        if (!day) return;
        const qint64 time = home_month::newBillTimeOfGroup(day->time);
        HomeRoutes::instance().openBillEditor(this, 0, QDateTime::fromSecsSinceEpoch(time));
    });
    rows->addWidget(_list);
    rows->addWidget(new ResponsiveListFooter(true, content));
    rows->addStretch(1);
    _scroll->setWidget(content);
    col->addWidget(_scroll, 1);
    _column->setWidget(columnContent);
    // The rest of a large month arrives after the first picture.
    connect(_list->model(), &QAbstractItemModel::rowsInserted, this, &MainBillListForPC::_arrange);
    _data = home_page::homeDataProvider().watch();
    _list->billModel()->setGroupedList(&_data->monthList().dayList);
    _listener = ChangeNotifier::makeListener([this] { _refreshRows(); });
    _data->addListener(_listener);
    _refreshRows();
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

void MainBillListForPC::_animateTo(QScrollArea* area, int value, int ms, QEasingCurve curve) {
    QScrollBar* bar = area->verticalScrollBar();
    auto* anim = new QPropertyAnimation(bar, "value", bar);
    anim->setDuration(ms);
    anim->setEasingCurve(curve);
    anim->setStartValue(bar->value());
    anim->setEndValue(std::min(value, bar->maximum()));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainBillListForPC::scrollToTop() {
    _column->verticalScrollBar()->setValue(0);
    _animateTo(_scroll, 0, 1000, QEasingCurve::OutCirc);
}

void MainBillListForPC::scrollToDay(int year, int month, int day) {
    const qint64 midnight = QDate(year, month, day).startOfDay().toSecsSinceEpoch();
    const auto row = _data->monthList().dayList.getGroupIndex(midnight);
    if (!row) return;
    _list->billModel()->showRest();
    const int top = _list->rowTop(*row);
    if (top < 0) return;
    // In one column the day is brought up under the column's top; else the
    // list scrolls to it under the calendar.
    if (_oneColumn) _animateTo(_column, _scroll->y() + _list->y() + top, 600, QEasingCurve::InOutCubic);
    else _animateTo(_scroll, _list->y() + top, 600, QEasingCurve::InOutCubic);
}

int MainBillListForPC::roomForRows() const {
    // A day header and two bills, or every row of a shorter month.
    const int rows = std::min(_list->model()->rowCount(), 3);
    int room = 0;
    for (int row = 0; row < rows; ++row) room += _list->sizeHintForRow(row);
    return room;
}

void MainBillListForPC::_refreshRows() {
    // Only the rows that changed are laid out and painted again. Until the
    // month is read it is not known to be empty.
    const bool loaded = _data->isLoaded();
    const bool empty = _data->monthList().size() == 0;
    _loading->setVisible(!loaded);
    _empty->setVisible(loaded && empty);
    _scroll->setVisible(loaded && !empty);
    _list->billModel()->refresh();
    _arrange();
}

void MainBillListForPC::_arrange() {
    const int room = roomForRows();
    // What stands above the list (the calendar with its spacing) does not
    // depend on how the list is arranged.
    const int aboveList = _calendar->y() + _calendar->height() + 12;
    _oneColumn = aboveList + room > _column->viewport()->height();
    _scroll->setVerticalScrollBarPolicy(_oneColumn ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (_oneColumn) _scroll->verticalScrollBar()->setValue(0);
    _scroll->setMinimumHeight(_oneColumn ? _scroll->widget()->sizeHint().height() : room);
}

bool MainBillListForPC::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _column->viewport() && event->type() == QEvent::Resize) _arrange();
    return QWidget::eventFilter(watched, event);
}
