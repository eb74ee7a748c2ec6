/*
 * Keeps the calendar screen in step with one value, _selected, from which the grid page, title,
 * totals and day list are drawn. A user action sets _selected, _syncCalendar moves the grid to it,
 * _rebuild redraws, and the presenter is asked for the month or the day. Answers come back through
 * onGetData and onGetBillsOfDay, which drop those that no longer match _selected. The content is
 * built after a short delay, so until _start has run the presenter and the content widgets are
 * null, and the shared helpers return early on that.
 */
#include "ui/calendar/CalendarHubPage.h"

#include "core/Clock.h"
#include "core/KV.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/calendar/CalendarHubPresenterImpl.h"
#include "ui/calendar/MonthCalendar.h"
#include "ui/calendar/calendar_logic.h"
#include "ui/common/MonthPickers.h"
#include "ui/search/FilterPanelControls.h"
#include "ui/common/BillListView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/KitButton.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/money/CurrencyHelper.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QTableView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
// One opener shared by every page. As a function-local static it exists from the first call, so it
// can be installed before any page is made.
CalendarHubPage::AddBillOpener& addBillOpener() {
    static CalendarHubPage::AddBillOpener opener;
    return opener;
}

// The month in the locale's long month-and-year form ("2026年3月", "March 2026").
QString monthTitleText(const QDate& day) {
    const QLocale locale;
    QString pattern = locale.language() == QLocale::Chinese ? QStringLiteral("yyyy年M月") : QStringLiteral("MMMM yyyy");
    return locale.toString(day, pattern);
}
}  // namespace

CalendarHubPage::CalendarHubPage(int year, int month, std::shared_ptr<CalendarRemote> remote, QWidget* parent)
    : BasePage(parent), _year(year), _month(month), _remote(std::move(remote)) {
    setObjectName(QStringLiteral("calendarHubPage"));
    setAutoFillBackground(true);
    _selected = calendar_logic::initialDate(_year, _month, Clock::now());
    _stack = new QStackedLayout(this);
    // Takes index 0 of the stack and is shown until _start adds the real content as index 1.
    _stack->addWidget(new LazyLoadEmptyPage(S::of().calendar_hub_title(), true, std::nullopt, this));
}

// The presenter is a member and is destroyed only after this body. Clearing its view first keeps
// it from calling into a page that is being torn down. A server load still running holds just a
// QPointer to the presenter and finds it null.
CalendarHubPage::~CalendarHubPage() {
    if (_presenter) _presenter->detachView();
}

void CalendarHubPage::setAddBillOpener(AddBillOpener opener) { addBillOpener() = std::move(opener); }

QString CalendarHubPage::getSchemaKey(int year, int month, int day) {
    return calendar_logic::getSchemaKey(year, month, day);
}

BasePage::EventMap CalendarHubPage::initEventBus() {
    const auto reload = [this](const std::any&) {
        // Before _start there is nothing to reload, and _start loads the month itself. The
        // unforced refresh is enough here: it reads the database again, where bill changes show,
        // and asks the server only if the month's stamp has expired.
        if (_ready) autoRefresh(false);
    };
    return {{QStringLiteral("bill.on_sync_success"), reload},
            {QStringLiteral("bill.add"), reload},
            {QStringLiteral("bill.edit"), reload},
            {QStringLiteral("bill.delete"), reload}};
}

void CalendarHubPage::onStart() {
    // Read before _start, because _buildCalenderView decides from it whether the guide strip is
    // visible.
    _guideSeen = KV::getSysBool(kGuideKey, false);
    QPointer<CalendarHubPage> self(this);
    // With the page as its context the timer does not fire once the page is destroyed; the check
    // inside also covers a page that has ended but still exists.
    QTimer::singleShot(kStartDelayMs, this, [self] {
        if (self && !self->isEnded()) self->_start();
    });
}

// The order matters. The content must exist before the sizing, placing and syncing helpers, which
// did nothing in earlier resize events because their widgets were null. The load comes last
// because the database part of it calls onGetData before autoRefresh returns, and that writes into
// the finished widgets.
void CalendarHubPage::_start() {
    _presenter = std::make_unique<CalendarHubPresenterImpl>(this, _remote);
    _ready = true;
    _stack->addWidget(_buildContent());
    _stack->setCurrentIndex(1);
    _calculateViewHeight();
    _placeAddButton();
    _syncCalendar();
    _rebuild();
    autoRefresh(false);
}

QWidget* CalendarHubPage::_buildContent() {
    auto* page = new QWidget(this);
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // Made before the app bar, whose options take it as the area to scroll to the top, but added
    // to the column after the bar so that it lies below.
    _scroll = new QScrollArea(page);
    _scroll->setObjectName(QStringLiteral("calendarList"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    AppBarOptions bar;
    bar.centerTitle = true;
    bar.tapScrollToTop = true;
    bar.scrollArea = _scroll;
    const QColor iconColor = themeProvider().current().appBarIcons;
    _today = VLAppBar::buildSimpleBarAction(
        page, [this] { backToToday(); },
        {.iconAsset = QStringLiteral(":/calendar/assets/ic_location.svg"), .iconColor = iconColor});
    _today->setObjectName(QStringLiteral("backToToday"));
    // Starts transparent; _rebuild finds this effect again through graphicsEffect() and fades it.
    // Opacity changes only the drawing, so the button keeps its room in the bar.
    auto* todayFade = new QGraphicsOpacityEffect(_today);
    todayFade->setOpacity(0);
    _today->setGraphicsEffect(todayFade);
    bar.actions << _today;
    // Where this branch is skipped _refresh stays null, so each later use of it is checked.
    if (!DeviceUtils::isRefreshIndicatorEnabled()) {
        _refresh = new VLRefreshAppBarButton([this] { autoRefresh(true); }, page);
        _refresh->setObjectName(QStringLiteral("calendarRefresh"));
        bar.actions << _refresh;
    }
    VLAppBar* appBar = AppTheme::buildAppBar(page, S::of().calendar_hub_title(), bar);
    col->addWidget(appBar);

    auto* body = new QWidget(_scroll);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(_buildCalenderView(body));
    rows->addWidget(divideWidget(_buildSummaryView(body)));
    _dayList = new QWidget(body);
    _dayLayout = new QVBoxLayout(_dayList);
    _dayLayout->setContentsMargins(0, 0, 0, 0);
    _dayLayout->setSpacing(0);
    _dayHeader = new QWidget(_dayList);
    _dayHeader->setObjectName(QStringLiteral("dayListHeader"));
    auto* headerLine = new QHBoxLayout(_dayHeader);
    headerLine->setContentsMargins(16, 12, 16, 6);
    _dayTitle = buildBoldLabel(QString(), 14, _dayHeader);
    headerLine->addWidget(_dayTitle);
    headerLine->addStretch(1);
    _dayLayout->addWidget(_dayHeader);
    BillItemOptions rowOptions;
    rowOptions.showDate = true;
    _dayRows = new BillListView(rowOptions, _dayList);
    _dayRows->setObjectName(QStringLiteral("dayBills"));
    _dayRows->setFitToContent(true);
    _dayLayout->addWidget(_dayRows);
    rows->addWidget(_dayList);
    rows->addSpacing(12);
    // Takes up the spare height, so a month with few or no rows below it stays at the top of the
    // viewport instead of being spread out.
    rows->addStretch(1);
    _scroll->setWidget(body);
    col->addWidget(_scroll, 1);

    auto* add = new KitButton(page);
    add->setObjectName(QStringLiteral("calendarAddBill"));
    const ThemeData& theme = themeProvider().current();
    add->setLook({.fill = theme.scheme.secondary, .foreground = theme.scheme.onSecondary, .radius = -1,
                  .padding = QMargins(16, 10, 20, 10)});
    add->contentLayout()->addWidget(new KitIconWidget(KitIconKind::Add, 20, theme.scheme.onSecondary, add));
    add->addLabel(S::of().add_bill(), 15);
    QObject::connect(add, &QAbstractButton::clicked, this, [this] {
        // The opener is looked up at the click, so one installed after the page was built still
        // works; with none installed the click does nothing. It receives _selected as it is then,
        // time of day included.
        if (addBillOpener()) addBillOpener()(this, _selected);
    });
    _add = add;
    // The add button stands in a band of its own under the list, so no bill
    // passes under it wherever the list is scrolled.
    col->setContentsMargins(0, 0, 0, add->sizeHint().height() + 24 + 8);
    return page;
}

QWidget* CalendarHubPage::_buildCalenderView(QWidget* parent) {
    auto* card = new DecoratedBox(buildCardBgRoundTop(), parent);
    card->setObjectName(QStringLiteral("calendarCard"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 8, 16, 0);
    col->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->addStretch(1);
    auto* left = new MonthSwitchArrowButton(true, {}, card);
    auto* right = new MonthSwitchArrowButton(false, {}, card);
    // The arrows step the calendar; they have no handler of their own.
    auto* leftTap = new TapArea(card);
    auto* rightTap = new TapArea(card);
    for (auto [tap, arrow] : {std::pair{leftTap, left}, std::pair{rightTap, right}}) {
        auto* l = new QHBoxLayout(tap);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(arrow);
        tap->setCursor(Qt::PointingHandCursor);
        // Mouse events pass through the arrow to the TapArea around it; otherwise the arrow would
        // take the click and the month would not change.
        arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    leftTap->setObjectName(QStringLiteral("previousMonth"));
    rightTap->setObjectName(QStringLiteral("nextMonth"));
    leftTap->setOnTap([this] { stepMonth(-1); });
    rightTap->setOnTap([this] { stepMonth(1); });
    auto* titleTap = new TapArea(card);
    titleTap->setObjectName(QStringLiteral("monthTitle"));
    titleTap->setCursor(Qt::PointingHandCursor);
    auto* titleRow = new QHBoxLayout(titleTap);
    titleRow->setContentsMargins(8, 0, 8, 0);
    titleRow->setSpacing(4);
    _title = buildBoldLabel(QString(), 17, titleTap);
    titleRow->addWidget(_title);
    auto* down = new QLabel(QStringLiteral("▾"), titleTap);
    titleRow->addWidget(down);
    titleTap->setOnTap([this] { _openMonthSheet(); });
    header->addWidget(leftTap);
    header->addWidget(titleTap);
    header->addWidget(rightTap);
    header->addStretch(1);
    col->addLayout(header);

    _calendar = new MonthCalendar(card);
    const int thisYear = Clock::now().date().year();
    _calendar->setDateRange(QDate(thisYear - 12, 1, 1), QDate(thisYear + 12, 1, 1));
    // The grid holds no bill data; it asks here for a day's group. The pointer leads into
    // _monthList, so it must not be kept beyond the next change of month or data.
    _calendar->groupOf = [this](const QDate& d) -> const AbsBillGroup* { return groupOf(d); };
    _calendar->onStep = [this](int delta) { stepMonth(delta); };
    // The wheel over the grid scrolls the whole page. One usual notch of 120 becomes 60 pixels,
    // subtracted because turning the wheel up gives a positive delta while the bar's value has to
    // fall.
    _calendar->onVerticalWheel = [this](QWheelEvent* e) {
        QScrollBar* bar = _scroll->verticalScrollBar();
        bar->setValue(bar->value() - e->angleDelta().y() / 2);
    };
    connect(_calendar, &QCalendarWidget::clicked, this, [this](QDate d) {
        if (!_syncing) tapDay(d);
    });
    // QCalendarWidget emits this for moves made by code as well. Without the _syncing test,
    // _syncCalendar would come back here and load the month again.
    connect(_calendar, &QCalendarWidget::currentPageChanged, this, [this](int y, int m) {
        if (_syncing) return;
        // A tap on a neighbouring month's day moves the page to that day;
        // any other move shows the first day of the month.
        const QDate chosen = _calendar->selectedDate();
        _onMonthShown(chosen.year() == y && chosen.month() == m ? chosen : QDate(y, m, 1));
    });
    // The guide to swiping is a strip at the top of the calendar, above its
    // weeks rather than over them: laid over the grid it hid the first
    // week, all of it where rows are low. It goes at the first swipe or tap.
    _guide = new QLabel(S::of().calendar_hub_slide_tips(), card);
    _guide->setObjectName(QStringLiteral("slideGuide"));
    _guide->setAlignment(Qt::AlignCenter);
    _guide->setAttribute(Qt::WA_TransparentForMouseEvents);
    _guide->setStyleSheet(QStringLiteral("QLabel { background: rgba(0,0,0,150); color: white; padding: 6px; }"));
    _guide->setVisible(!_guideSeen);
    col->addWidget(_guide);
    col->addWidget(_calendar);
    return card;
}

QWidget* CalendarHubPage::_buildSummaryView(QWidget* parent) {
    auto* box = new DecoratedBox(buildCardBg({.cornerSize = 0}), parent);
    box->setObjectName(QStringLiteral("monthSummary"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(16, 12, 16, 12);
    const S s = S::of();
    // Builds one caption-over-figure column and hands its value label back through the reference,
    // so that _rebuild can fill it later. The equal stretch of 1 gives the three columns the same
    // share of the width.
    const auto item = [&](const QString& caption, QLabel*& value, const char* name) {
        auto* col = new QVBoxLayout();
        col->setSpacing(4);
        auto* cap = new QLabel(caption, box);
        buildHintTextStyle().applyTo(cap);
        value = new QLabel(box);
        value->setObjectName(QLatin1String(name));
        buildMoneyBoldText().applyTo(value);
        col->addWidget(cap, 0, Qt::AlignHCenter);
        col->addWidget(value, 0, Qt::AlignHCenter);
        row->addLayout(col, 1);
    };
    item(s.month_income(), _income, "monthIncome");
    item(s.month_spend(), _spend, "monthSpend");
    item(s.month_balance(), _balance, "monthBalance");
    return box;
}

// Resizes also arrive before _start has built the content; both helpers then return at their null
// checks.
void CalendarHubPage::resizeEvent(QResizeEvent* e) {
    BasePage::resizeEvent(e);
    _calculateViewHeight();
    _placeAddButton();
}

void CalendarHubPage::_placeAddButton() {
    if (!_add) return;
    // The button is in no layout, so its size and place are set by hand here and again on each
    // resize.
    _add->resize(_add->sizeHint());
    // With a button 40 high its lower edge is 24 above the page's bottom, and the margin set in
    // _buildContent is 40 + 24 + 8 = 72, which leaves 8 between the list and the button. The 24
    // here and the 24 there must change together.
    _add->move(width() - _add->width() - 24, height() - _add->height() - 24);
    _add->raise();
}

void CalendarHubPage::_calculateViewHeight() {
    if (!_calendar) return;
    const QSizeF window = Responsive::windowSize(this);
    // A square window counts as portrait, since only a width greater than the height is landscape.
    const bool landscape = window.width() > window.height();
    const bool phonePortrait = Responsive::isMobile(this) && !landscape;
    _calendar->setRowHeight(qRound(
        calendar_logic::rowHeight(window.width(), phonePortrait, Responsive::isSmallPhone(this), landscape)));
}

// Returns null for a day without a group in the loaded month. _dayIndex stores positions in
// _monthList.groups, so the two must be replaced or cleared together, or a position could point
// past the end or at another day.
const BillGroupDay* CalendarHubPage::groupOf(const QDate& day) const {
    const auto it = _dayIndex.constFind(getSchemaKey(day.year(), day.month(), day.day()));
    if (it == _dayIndex.constEnd()) return nullptr;
    return &_monthList.groups[*it];
}

void CalendarHubPage::autoRefresh(bool force) {
    if (!_presenter) return;
    // Stopped again by onGetData or onLoadFailed, not here.
    if (_refresh) _refresh->startRefresh();
    const QDate d = _selected.date();
    // The task's end is not waited for: results reach the page through the view callbacks, and the
    // database part has already run when the call returns.
    unawaited(_presenter->loadMonthData(force, d.year(), d.month(), d.day()));
}

void CalendarHubPage::onGetData(int year, int month, const RangeBillListDay& days,
                                const std::optional<QList<Bill>>& dayBills) {
    // An answer may arrive after the user has moved on. If March was asked for and April is now
    // selected, March's data is dropped instead of being drawn under April's title.
    if (isEnded() || year != _selected.date().year() || month != _selected.date().month()) return;
    _monthList = days;
    _dayIndex.clear();
    _processBillList(dayBills);
    for (int g = 0; g < int(_monthList.groups.size()); ++g) {
        const QDate d = date_utils::dateOfSeconds(_monthList.groups[g].time).date();
        const QString key = getSchemaKey(d.year(), d.month(), d.day());
        // Should two groups fall on the same date, the first in the list is the one groupOf finds.
        if (!_dayIndex.contains(key)) _dayIndex.insert(key, g);
    }
    if (_refresh) _refresh->stopRefresh();
    _rebuild();
}

void CalendarHubPage::onGetBillsOfDay(int year, int month, int day, const QList<Bill>& bills) {
    const QDate d = _selected.date();
    // The day is compared too, so bills of a day that is no longer chosen do not replace the
    // current list.
    if (isEnded() || year != d.year() || month != d.month() || day != d.day()) return;
    _processBillList(bills);
    _rebuild();
}

void CalendarHubPage::onLoadFailed(int, int) {
    if (_refresh) _refresh->stopRefresh();
}

// Shows the day as a single group whatever marks the bills arrive with: three bills end up false,
// false, true. A missing list and an empty one both leave the day empty.
void CalendarHubPage::_processBillList(const std::optional<QList<Bill>>& bills) {
    _dayBills.clear();
    if (bills) _dayBills = *bills;
    for (auto& b : _dayBills) b.lastInGroup = false;
    if (!_dayBills.isEmpty()) _dayBills.last().lastInGroup = true;
}

// Within the shown month only the day's bills are read again; a day of another month takes the
// full month change.
void CalendarHubPage::tapDay(const QDate& day) {
    // A tap on a neighbouring month's day can be reported by both the page change and the click.
    // Whichever comes second finds the day already chosen and stops here, so the month is loaded
    // once.
    if (day == _selected.date()) return;
    const bool otherMonth = day.year() != _selected.date().year() || day.month() != _selected.date().month();
    if (otherMonth) {
        _onMonthShown(day);
        return;
    }
    _selected = calendar_logic::changeDate(day, Clock::now());
    _hideSlideGuide();
    _syncCalendar();
    _rebuild();
    // Must follow the change of _selected, which onGetBillsOfDay compares with. The _rebuild above
    // still had the previous day's bills; this call reads the new ones and rebuilds again before
    // it returns.
    if (_presenter) _presenter->loadBillsByDay(day.year(), day.month(), day.day());
}

void CalendarHubPage::stepMonth(int delta) {
    // Counted from the first of the month, because addMonths shortens days that do not exist:
    // January 31 plus one month would be the end of February.
    const QDate first = QDate(_selected.date().year(), _selected.date().month(), 1).addMonths(delta);
    // Both limits are a January 1. If the current year is 2026 the upper one is 2038-01-01, so a
    // step forward from January 2038 gives 2038-02-01 and is ignored.
    if (_calendar && (first < _calendar->minimumDate() || first > _calendar->maximumDate())) return;
    _onMonthShown(first);
}

void CalendarHubPage::chooseMonth(int year, int month) {
    // Choosing the month already shown keeps the chosen day instead of jumping to the first.
    if (year == _selected.date().year() && month == _selected.date().month()) return;
    // Goes round changeDate, so _selected becomes midnight on the first, and the add button passes
    // on that time.
    _showMonth(QDateTime(QDate(year, month, 1), QTime(0, 0)));
}

// From another month this is a full month change; within the current month the loaded month stays
// and only today's bills are read again.
void CalendarHubPage::backToToday() {
    const QDateTime now = Clock::now();
    if (now.date().year() != _selected.date().year() || now.date().month() != _selected.date().month()) {
        _onMonthShown(now.date());
        return;
    }
    _selected = now;
    _syncCalendar();
    _rebuild();
    if (_presenter) _presenter->loadBillsByDay(now.date().year(), now.date().month(), now.date().day());
}

void CalendarHubPage::_onMonthShown(const QDate& reported) {
    _showMonth(calendar_logic::changeDate(reported, Clock::now()));
}

// _selected is set before the load, since onGetData accepts only its month. The old month, its
// index and the day's bills are emptied before the redraw, so the previous month's figures do not
// stand under the new title while the load runs.
void CalendarHubPage::_showMonth(const QDateTime& selected) {
    _hideSlideGuide();
    _selected = selected;
    _monthList.refresh(std::nullopt);
    _dayIndex.clear();
    _dayBills.clear();
    _syncCalendar();
    _rebuild();
    autoRefresh(false);
}

void CalendarHubPage::_hideSlideGuide() {
    if (_guideSeen) return;
    _guideSeen = true;
    // Saved under a system key, so the guide stays away on later openings too.
    KV::saveSysBool(kGuideKey, true);
    if (_guide) _guide->hide();
}

// Both setters can emit currentPageChanged, so the flag has to be up around the two of them.
void CalendarHubPage::_syncCalendar() {
    if (!_calendar) return;
    _syncing = true;
    const QDate d = _selected.date();
    _calendar->setSelectedDate(d);
    _calendar->setCurrentPage(d.year(), d.month());
    _syncing = false;
}

void CalendarHubPage::_openMonthSheet() {
    const QDate d = _selected.date();
    // The sheet's callback may run after the page is gone, hence the guarded pointer. A choice
    // that is not a single month is ignored.
    QPointer<CalendarHubPage> self(this);
    showSheet(this, [self, d](QWidget*) -> QWidget* {
        return buildChooseMonthSheet(d.year(), d.month(), [self](const DateFilter& f) {
            if (self && f.isMonthMode()) self->chooseMonth(f.year, f.month);
        });
    });
}

void CalendarHubPage::_rebuild() {
    if (!_calendar) return;
    const QDate d = _selected.date();
    _title->setText(monthTitleText(d));
    // Fully transparent while today is the chosen day (250 ms fade).
    const qreal opacity = d == Clock::now().date() ? 0.0 : 1.0;
    // One is added to both sides because qFuzzyCompare is unreliable against zero: 0 and 0 are
    // compared as 1 and 1. When the opacity is already right no animation is started, as _rebuild
    // runs often.
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_today->graphicsEffect());
        effect && !qFuzzyCompare(effect->opacity() + 1, opacity + 1)) {
        auto* fade = new QPropertyAnimation(effect, "opacity", effect);
        fade->setDuration(250);
        // With no start value set, the fade begins at the opacity the button has now.
        fade->setEndValue(opacity);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    _calendar->update();
    // The day cells are drawn on the grid's viewport from groupOf, and the widget does not notice
    // when that data changes, so the viewport needs its own repaint.
    _calendar->grid()->viewport()->update();

    const QString sign = CurrencyHelper::getCommonCurrencySign();
    const auto money = [&sign](double v) { return date_utils::formatMoney(v, {.currencySign = sign}); };
    _income->setText(money(_monthList.stat.totalIncome()));
    _spend->setText(money(_monthList.stat.totalSpend()));
    _balance->setText(money(_monthList.stat.jieYu()));

    _dayRows->billModel()->setBills(_dayBills);
    // Hides the header together with the rows when the day has no bills.
    _dayList->setVisible(!_dayBills.isEmpty());
    _dayTitle->setText(S::of().bill_list_title() + QStringLiteral(" ") + date_utils::date2Short(_selected));
}
