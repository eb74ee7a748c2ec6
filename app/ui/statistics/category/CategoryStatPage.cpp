/*
 * Shows one category's statistics for a chosen period: a card with totals, a bar chart and a pie,
 * and the bills below it. The period lives in _date, which the month strip shares and the filter
 * panel replaces; its listener updates the title and, once something has loaded, calls loadData.
 * That picks the day or month list and asks the presenter, whose answers come back through
 * onGetData, fill the chosen list and lead to _rebuild. Bill events and the refresh button enter
 * the same path at loadData.
 */
#include "ui/statistics/category/CategoryStatPage.h"

#include "core/Clock.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/common/BillListView.h"
#include "ui/common/MonthPickers.h"
#include "ui/search/FilterPanelControls.h"
#include "ui/search/period_chips.h"
#include "ui/statistics/category/CategoryBarChartView.h"
#include "ui/statistics/category/category_bar_charts.h"
#include "ui/statistics/chart/stat_chart_cards.h"
#include "ui/statistics/stat_filter/stat_filters.h"
#include "ui/statistics/widget/stat_widgets.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/buttons.h"
#include "ui/widget/switches.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The first load waits for the page's opening to settle.
constexpr int kCateStatFirstLoadMs = 250;
// The strip's room above the list.
constexpr int kCateStatStripHeight = 60;

// Phones 0, tablets 1, desktops 2: what the card's arrangement depends on.
int cateStatLayoutClass(const QWidget* context) {
    if (Responsive::isMobile(context)) return 0;
    return Responsive::isDesktop(context) ? 2 : 1;
}

QString cateStatMoney(double value) {
    date_utils::MoneyTextOptions options;
    options.currencySign = CurrencyHelper::getBaseCurrencySign();
    return date_utils::formatMoney(value, options);
}

// The dimmed area under the open panel: a tap closes the panel.
class CateStatDimmer : public QWidget {
public:
    CateStatDimmer(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("cateStatDimmer"));
    }

protected:
    // Black at 51 of 255, so the content below is darkened by a fifth.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 51)); }
    void mousePressEvent(QMouseEvent* e) override {
        // Accepting the press keeps it from travelling on to the parent widgets.
        e->accept();
        hideKeyboard();
        if (_onTap) _onTap();
    }

private:
    std::function<void()> _onTap;
};

}  // namespace

// ---- panel ----

CategoryDateFilterPanel::CategoryDateFilterPanel(const DateFilter& filter, OnChanged onChanged, QWidget* parent)
    : BaseFilterPanel(true, parent), _working(filter), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("cateDateFilterPanel"));
    const S s = S::of();
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(10);
    col->addWidget(buildBoldLabel(s.bill_time(), 15, box));
    auto* chips = new QHBoxLayout();
    chips->setSpacing(8);
    // The label is fixed when the panel is built: with 2025 as the current year it reads
    // 2024-2025.
    const int y = Clock::now().date().year();
    _last2 = new FilterDatePeriodButton(QStringLiteral("%1-%2").arg(y - 1).arg(y), false, [this] { chooseLast2Year(); },
                                        std::nullopt, box);
    _last2->setObjectName(QStringLiteral("cateLast2Year"));
    _all = new FilterDatePeriodButton(s.all(), false, [this] { chooseAll(); }, std::nullopt, box);
    _all->setObjectName(QStringLiteral("cateAll"));
    chips->addWidget(_last2);
    chips->addWidget(_all);
    chips->addStretch(1);
    col->addLayout(chips);
    col->addWidget(buildBoldLabel(s.date_title_custom(), 15, box));
    auto* custom = new QHBoxLayout();
    custom->setSpacing(8);
    // Both day buttons start without text; _refresh fills them from the working filter.
    _start = new FilterDatePeriodButton(QString(), false, [this] { _openPicker(true); }, std::nullopt, box);
    _start->setObjectName(QStringLiteral("cateStart"));
    _end = new FilterDatePeriodButton(QString(), false, [this] { _openPicker(false); }, std::nullopt, box);
    _end->setObjectName(QStringLiteral("cateEnd"));
    custom->addWidget(_start);
    custom->addWidget(new QLabel(QStringLiteral("-"), box));
    custom->addWidget(_end);
    custom->addStretch(1);
    auto* confirm = new VLSecondaryButton(s.common_confirm(), [this] { this->confirm(); }, {.small = true}, box);
    confirm->setObjectName(QStringLiteral("cateConfirm"));
    _confirm = confirm;
    custom->addWidget(confirm);
    col->addLayout(custom);
    setContent(box);
    // Comes last because _refresh touches all four period buttons and the confirm button.
    _refresh();
}

// Derives the whole look of the panel from _working, so each change to the working filter has to
// be followed by this call.
void CategoryDateFilterPanel::_refresh() {
    const std::optional<DateFilter> working = _working;
    _last2->setSelected(_working.isLast2Year());
    _all->setSelected(_working.isAll());
    const bool custom = period_chips::isCustom(working);
    const QColor hint = themeProvider().current().hintColor;
    _start->setText(period_chips::startText(working));
    // A day button is marked only for a custom period that has this bound; under one of the fixed
    // choices both stay unmarked.
    _start->setSelected(custom && _working.start);
    _start->setTextColor(hint);
    _end->setText(period_chips::endText(working));
    _end->setSelected(custom && _working.end);
    _end->setTextColor(hint);
    // The new texts can be wider or narrower, and the layout has to hear of it.
    _start->updateGeometry();
    _end->updateGeometry();
    _confirm->setVisible(period_chips::canConfirm(working));
    // Runs after the texts and the confirm button's visibility are settled, so the panel is placed
    // with its new content.
    placeAtTop();
}

// The two fixed choices report to the owner at once, unlike picked days, which wait for confirm.
void CategoryDateFilterPanel::chooseLast2Year() {
    _working.convertLast2Year();
    _refresh();
    if (_onChanged) _onChanged(_working);
}

void CategoryDateFilterPanel::chooseAll() {
    // A default filter has no bounds and stands for all time, which is what marks the second
    // button in _refresh.
    _working = DateFilter();
    _refresh();
    if (_onChanged) _onChanged(_working);
}

// Changes only the working copy, so the page keeps its period until confirm. The helper works on
// an optional and has to leave it filled, since it is read back right after.
void CategoryDateFilterPanel::pickStart(const QDateTime& day) {
    std::optional<DateFilter> working = _working;
    period_chips::pickStart(working, day);
    _working = *working;
    _refresh();
}

void CategoryDateFilterPanel::pickEnd(const QDateTime& day) {
    std::optional<DateFilter> working = _working;
    period_chips::pickEnd(working, day);
    _working = *working;
    _refresh();
}

void CategoryDateFilterPanel::confirm() {
    // The button is hidden while the period cannot be confirmed, but this method is also callable
    // directly, so the condition is tested again.
    if (!period_chips::canConfirm(_working)) return;
    if (_onChanged) _onChanged(_working);
}

void CategoryDateFilterPanel::_openPicker(bool start) {
    std::optional<QDateTime> initial = start ? _working.start : _working.end;
    // The picker answers later, when the panel may already be gone; the guarded pointer turns null
    // in that case.
    QPointer<CategoryDateFilterPanel> self(this);
    date_utils::showCupertinoDatePicker(this, initial, [self, start](const QDateTime& day) {
        if (!self) return;
        if (start) {
            self->pickStart(day);
        } else {
            self->pickEnd(day);
        }
    });
}

// ---- filter button ----

CategoryFilterButton::CategoryFilterButton(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("cateStatFilterButton"));
    setCursor(Qt::PointingHandCursor);
    setFixedSize(48, 48);
}

void CategoryFilterButton::setHighlighted(bool highlighted) {
    _highlighted = highlighted;
    update();
}

void CategoryFilterButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const ThemeData& t = themeProvider().current();
    // The margins leave a funnel area of 24 by 22 inside the 48 by 48 button. The colours are read
    // at each paint, so a repaint is enough to pick up a new theme.
    paintFilterFunnel(p, QRectF(rect()).adjusted(12, 13, -12, -13), _highlighted ? t.scheme.secondary : t.appBarIcons);
}

// ---- page ----

CategoryStatPage::CategoryStatPage(Category category, QWidget* parent)
    : BasePage(parent), _category(std::move(category)) {
    setObjectName(QStringLiteral("categoryStatPage"));
    // The page opens on the current year. No listener is attached yet, so this starts no load.
    _date.setYearFilter(Clock::now().date().year(), false);
    _presenter = new CategoryStatPresenterImpl(this, this);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* title = new QWidget(this);
    auto* titleCol = new QVBoxLayout(title);
    titleCol->setContentsMargins(0, 0, 0, 0);
    titleCol->setSpacing(0);
    const ThemeData& t = themeProvider().current();
    auto* name = new QLabel(_category.name.value_or(QString()), title);
    name->setObjectName(QStringLiteral("cateStatName"));
    name->setFont(t.appBarTitleText.font(name->font()));
    name->setAlignment(Qt::AlignCenter);
    _periodLabel = new QLabel(title);
    _periodLabel->setObjectName(QStringLiteral("cateStatPeriod"));
    QFont small = _periodLabel->font();
    small.setPixelSize(11);
    _periodLabel->setFont(small);
    _periodLabel->setAlignment(Qt::AlignCenter);
    titleCol->addWidget(name);
    titleCol->addWidget(_periodLabel);

    AppBarOptions bar;
    bar.titleWidget = title;
    bar.centerTitle = true;
    // The bar is built before _buildContent creates the scroll area, hence the test on tap.
    bar.onTap = [this] {
        if (_scroll) commonScrollToTop(_scroll);
    };
    // The button is made only where the refresh indicator is not enabled, so every later use tests
    // the pointer first.
    if (!DeviceUtils::isRefreshIndicatorEnabled()) {
        _refreshButton = new VLRefreshAppBarButton([this] { loadData(true); }, this);
        _refreshButton->setObjectName(QStringLiteral("cateStatRefreshButton"));
        bar.actions << _refreshButton;
    }
    _filterButton = new CategoryFilterButton(this);
    connect(_filterButton, &QAbstractButton::clicked, this, [this] { togglePanel(); });
    bar.actions << _filterButton;
    auto* appBar = AppTheme::buildAppBar(this, _category.name.value_or(QString()), bar);
    col->addWidget(appBar);

    auto* stackHolder = new QWidget(this);
    _stack = new QStackedLayout(stackHolder);
    // Until the first bills arrive the page is its bar alone.
    _stack->addWidget(new QWidget(stackHolder));
    _body = new QWidget(stackHolder);
    _body->setObjectName(QStringLiteral("cateStatBody"));
    _buildContent(_body);
    _stack->addWidget(_body);
    col->addWidget(stackHolder, 1);

    // Kept in a member because the destructor has to remove this same listener.
    _dateListener = ChangeNotifier::makeListener([this] { _onPeriodChanged(); });
    _date.addListener(_dateListener);
    // The starting period was set before the listener existed, so its text is written here by
    // hand.
    _periodLabel->setText(periodText(_date));
}

CategoryStatPage::~CategoryStatPage() {
    // Detached first, so that nothing done to the filter during teardown calls back into the page.
    _date.removeListener(_dateListener);
    // The strip and the bill rows read the filter and the lists, which go
    // before the base class would free the widgets.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void CategoryStatPage::_buildContent(QWidget* content) {
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* strip = new DecoratedBox(buildCardBg({.cornerSize = 0}), content);
    auto* stripCol = new QVBoxLayout(strip);
    stripCol->setContentsMargins(0, 6, 0, 6);
    // The strip receives the address of the page's own filter, so a period chosen there reaches
    // the page through the filter's listener.
    stripCol->addWidget(new MonthSlider(&_date, Clock::now().date(), strip));
    strip->setFixedHeight(kCateStatStripHeight);
    col->addWidget(divideWidget(strip));

    _scroll = new QScrollArea(content);
    _scroll->setObjectName(QStringLiteral("cateStatList"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Card, empty hint and bills share this one widget, so they scroll together.
    auto* inner = new QWidget(_scroll);
    auto* list = new QVBoxLayout(inner);
    list->setContentsMargins(12, 12, 12, 0);
    list->setSpacing(12);
    // A lasting holder for the card: _rebuild replaces what is inside, while the slot keeps its
    // place above the bills.
    _statSlot = new QWidget(inner);
    _statSlot->setObjectName(QStringLiteral("cateStatCardSlot"));
    auto* slot = new QVBoxLayout(_statSlot);
    slot->setContentsMargins(0, 0, 0, 0);
    list->addWidget(_statSlot);
    _emptyHint = buildDefaultEmpty(inner, QMargins(0, 120, 0, 120), S::of().no_bill_data());
    _emptyHint->setObjectName(QStringLiteral("cateStatEmpty"));
    list->addWidget(_emptyHint);
    BillItemOptions options;
    options.showDate = false;
    _bills = new BillListView(options, inner);
    _bills->setObjectName(QStringLiteral("cateStatBills"));
    _bills->setFitToContent(true);
    // The model is handed the address of a member list, so the page must outlive the model's use
    // of it, and switching between day and month lists means setting it again.
    _bills->billModel()->setGroupedList(&_monthList);
    list->addWidget(_bills);
    auto* spacer = new QWidget(inner);
    spacer->setFixedHeight(48);
    list->addWidget(spacer);
    list->addStretch(1);
    _scroll->setWidget(inner);
    col->addWidget(_scroll, 1);

    // The dimmer and the panel belong to no layout, since they lie over the content;
    // _placeOverlays positions them.
    _dimmer = new CateStatDimmer([this] { closePanel(); }, content);
    _dimmer->hide();
    // The panel works on its own copy and hands back a finished filter. The page stores it, closes
    // the panel and only then notifies, which updates title and button and starts the load.
    _panel = new CategoryDateFilterPanel(_date, [this](const DateFilter& f) {
        _date = f;
        closePanel();
        _date.notifyListeners();
    }, content);
    _panel->raise();
}

BasePage::EventMap CategoryStatPage::initEventBus() {
    // One handler serves all four events; it ignores the payload and reloads without forcing.
    auto reload = [this](const EventPayload&) { loadData(false); };
    return {{QStringLiteral("bill.on_sync_success"), reload},
            {QStringLiteral("bill.add"), reload},
            {QStringLiteral("bill.edit"), reload},
            {QStringLiteral("bill.delete"), reload}};
}

void CategoryStatPage::onStart() {
    QPointer<CategoryStatPage> self(this);
    // The page is also the timer's context, so Qt drops the call if the page is destroyed during
    // the wait.
    QTimer::singleShot(kCateStatFirstLoadMs, this, [self] {
        if (self) self->loadData(false);
    });
}

void CategoryStatPage::resizeEvent(QResizeEvent* e) {
    BasePage::resizeEvent(e);
    _placeOverlays();
    // The card's arrangement follows the window class only.
    const int layoutClass = cateStatLayoutClass(this);
    // Compared with the class _rebuild stored last. Resizing within a class only moves the
    // overlays, while going from phone to tablet width rebuilds the card with four columns instead
    // of two.
    if (_loaded && layoutClass != _layoutClass) _rebuild();
}

void CategoryStatPage::_placeOverlays() {
    if (!_body) return;
    _dimmer->setGeometry(_body->rect());
    _panel->placeAtTop();
}

// Whatever is in neither year mode nor month mode counts as custom and highlights the funnel
// button.
bool CategoryStatPage::isCustomFilter() const { return !_date.isYearMode() && !_date.isMonthMode(); }

// Follows the choice made by the last loadData rather than asking the filter again.
const RangeBillListBase& CategoryStatPage::list() const {
    if (_byDay) return _dayList;
    return _monthList;
}

QString CategoryStatPage::periodText(const DateFilter& f) {
    // Year 2025 reads 2025年度 and its March 2025.03; a range joins its two days with a tilde. The
    // bounds are read only after hasRange has confirmed them.
    if (f.isYearMode()) return QString::number(f.year) + QStringLiteral("年度");
    if (f.isMonthMode()) return QString::number(f.year) + QLatin1Char('.') + date_utils::twoDigits(f.month);
    if (f.hasRange()) return date_utils::format2Date(*f.start) + QLatin1Char('~') + date_utils::format2Date(*f.end);
    return S::of().all_date();
}

void CategoryStatPage::togglePanel() {
    if (_panelOpen) {
        closePanel();
        return;
    }
    _panelOpen = true;
    // Placed before being shown, so the overlays open at the body's current size.
    _placeOverlays();
    _dimmer->show();
    // The dimmer goes above the content first and the panel above the dimmer; the other way round
    // the dimmer would cover the panel and take its taps.
    _dimmer->raise();
    _panel->raise();
    _panel->setShown(true);
}

void CategoryStatPage::closePanel() {
    // Both a tap on the dimmer and a new filter end here, so a call with the panel already closed
    // has to do nothing.
    if (!_panelOpen) return;
    _panelOpen = false;
    _dimmer->hide();
    _panel->setShown(false);
}

void CategoryStatPage::_onPeriodChanged() {
    _periodLabel->setText(periodText(_date));
    _filterButton->setHighlighted(isCustomFilter());
    // Before the first answer only the title and button change; the delayed first load then reads
    // whatever period is set by that time.
    if (_loaded) loadData(false);
}

void CategoryStatPage::loadData(bool refreshForce) {
    // A copy, so that the request keeps this period even if the filter changes afterwards.
    const DateFilter filter = _date;
    // Month periods group by day, all others by month. The choice holds until the next load and
    // decides which list onGetData fills.
    _byDay = filter.isMonthMode();
    _dayList.refresh(std::nullopt);
    _monthList.refresh(std::nullopt);
    // The active list may just have changed from month to day or back, so the model is pointed at
    // the right one again.
    _bills->billModel()->setGroupedList(&list());
    // Ranges and all time are always forced; a year or month is forced only when the caller asks,
    // as the refresh button does.
    const bool force = refreshForce || filter.hasRange() || filter.isAll();
    if (_refreshButton) _refreshButton->startRefresh();
    unawaited(_presenter->refresh(filter, _category, force));
}

void CategoryStatPage::onGetData(const std::optional<QList<Bill>>& bills, bool final) {
    // The first answer reveals the body, even when it brings no bills.
    if (!_loaded) {
        _loaded = true;
        _stack->setCurrentWidget(_body);
        _placeOverlays();
    }
    // An answer that is not final leaves the refresh button running, because another is still
    // expected.
    if (final && _refreshButton) _refreshButton->stopRefresh();
    // No value is different from an empty list: it leaves the page as it is, while an empty list
    // goes on to show the hint.
    if (!bills) return;
    if (_byDay) {
        _dayList.refresh(*bills);
    } else {
        _monthList.refresh(*bills);
    }
    _bills->billModel()->setGroupedList(&list());
    _rebuild();
    if (!bills->isEmpty()) commonScrollToTop(_scroll);
}

// Discards the card and builds it anew from the current list, so it can be called after new data,
// a change of window class or a flip of the value switch.
void CategoryStatPage::_rebuild() {
    _layoutClass = cateStatLayoutClass(this);
    discardLayoutWidgets(_statSlot->layout());
    // The cells belonged to the card just discarded, so the pointers to them go too.
    _cells.clear();
    const bool empty = list().isEmpty();
    _emptyHint->setVisible(empty);
    _bills->setVisible(!empty);
    _statSlot->setVisible(!empty);
    if (!empty) _statSlot->layout()->addWidget(_buildStatLayout(_statSlot));
}

QWidget* CategoryStatPage::_buildStatLayout(QWidget* parent) {
    const S s = S::of();
    const DateFilter& f = _date;
    auto* card = new DecoratedBox(buildCardBg(), parent);
    card->setObjectName(QStringLiteral("cateStatCard"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(12);

    QWidget* chart = nullptr;
    QString averageLabel;
    int units = 0;
    // Filter and grouping must agree, so that a chart reads the list that was filled for it. A
    // range or all time gets no chart, and units stays 0.
    if (f.isYearMode() && !_byDay) {
        chart = buildMonthBarChart(card, _category, _monthList);
        averageLabel = s.average_per_month();
        units = f.getMonthCountOfYearFilter();
    } else if (f.isMonthMode() && _byDay) {
        chart = buildDayBarChart(card, _category, f.year, f.month, _dayList);
        averageLabel = s.average_per_day();
        units = f.getDayCountOfMonthFilter();
    }
    const StatSet& stat = list().stat;
    // Type 1 is income; any other type is counted as spending.
    const bool income = _category.type == 1;
    const double total = income ? stat.totalIncome() : stat.totalSpend();
    const qint64 count = income ? stat.incomeCount : stat.spendCount;
    // The tests avoid dividing by 0 and give 0 instead. A total of 300 over 12 bills is 25 per
    // bill, and over 30 days 10 per day.
    const double perBill = count > 0 ? Decimal::div(total, double(count)) : 0;
    const double perUnit = units > 0 ? Decimal::div(total, double(units)) : 0;

    auto* grid = new QGridLayout();
    grid->setSpacing(8);
    const int columns = Responsive::isMobile(this) ? 2 : 4;
    struct CellText {
        QString title, value;
    };
    QList<CellText> texts{{s.total_amount(), cateStatMoney(total)},
                          {s.total_count(), QString::number(count)},
                          {s.average_per_count(), cateStatMoney(perBill)}};
    // The average per day or month needs a number of units, so it appears only along with a chart.
    if (chart) texts.append({averageLabel, cateStatMoney(perUnit)});
    for (int i = 0; i < texts.size(); ++i) {
        auto* cell = new StatTopItemsCellWidget(texts[i].title, texts[i].value, {}, card);
        cell->setObjectName(QStringLiteral("cateStatCell%1").arg(i));
        _cells << cell;
        // Fills row by row: the fourth cell (index 3) lands in row 1, column 1 on phones and in
        // row 0, column 3 on wider windows.
        grid->addWidget(cell, i / columns, i % columns);
    }
    col->addLayout(grid);

    QWidget* donut = nullptr;
    if (!list().categoryStats.empty()) {
        QList<CategoryStat> rows;
        for (const auto& [id, row] : list().categoryStats) rows << row;
        // The map is ordered by id, so its rows are copied out and sorted by falling value. Equal
        // values keep the map's order: 30, 80, 30 becomes 80 followed by the two 30s as they were.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const CategoryStat& a, const CategoryStat& b) { return a.getValue() > b.getValue(); });
        donut = new QWidget(card);
        donut->setObjectName(QStringLiteral("cateStatDonut"));
        auto* donutCol = new QVBoxLayout(donut);
        donutCol->setContentsMargins(0, 0, 0, 0);
        donutCol->setSpacing(12);
        CategoryPieOptions options;
        options.showValueLabel = _showValueLabel;
        options.withTotal = true;
        QWidget* pie = buildCategoryPieChart(donut, rows, total, int(_category.type), options);
        pie->setObjectName(QStringLiteral("cateStatPie"));
        donutCol->addWidget(pie);
        QPointer<CategoryStatPage> self(this);
        auto* toggle = new SwitchButton({QStringLiteral(" % "), QStringLiteral(" ¥ ")}, _showValueLabel ? 1 : 0,
                                        [self](int) {
                                            if (!self) return;
                                            // The index passed in is ignored and the flag flipped,
                                            // so this relies on one call per change of the switch.
                                            self->_showValueLabel = !self->_showValueLabel;
                                            // The switch is inside what is rebuilt.
                                            QTimer::singleShot(0, self, [self] {
                                                if (self) self->_rebuild();
                                            });
                                        },
                                        donut);
        toggle->setObjectName(QStringLiteral("cateStatValueSwitch"));
        auto* toggleRow = new QHBoxLayout();
        toggleRow->addStretch(1);
        toggleRow->addWidget(toggle);
        toggleRow->addStretch(1);
        donutCol->addLayout(toggleRow);
    }

    // Only desktops with both parts put them side by side at equal width; otherwise they are
    // stacked.
    if (Responsive::isDesktop(this) && chart && donut) {
        auto* row = new QHBoxLayout();
        row->setSpacing(12);
        row->addWidget(chart, 1, Qt::AlignTop);
        row->addWidget(donut, 1, Qt::AlignTop);
        col->addLayout(row);
    } else {
        if (chart) col->addWidget(chart);
        // The wider gap separates two stacked parts, so it is left out when only one exists.
        if (chart && donut) col->addSpacing(32);
        if (donut) col->addWidget(donut);
    }
    return card;
}
