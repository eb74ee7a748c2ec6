/*
 * Builds the statistics screen and carries figures from the presenter to its charts, cards and
 * tables. A filter change runs through refreshChanged and onFilterChanged() to _refresh(), which
 * shows the indicator, and the indicator's callback, _onRefresh(), awaits the presenter. Figures
 * come in through onGetData(), wait in _incoming for a turn of the event loop, and are then moved
 * to _statistics, from which _rebuildList() fills the slots made by _buildSections(). Taps on rows
 * and charts open bill lists through StatRoutes, with the filters in force at the time of the tap.
 */
#include "ui/statistics/BillStatPage.h"

#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/statistics/StatRoutes.h"
#include "ui/statistics/stat_filter/StatFilterState.h"
#include "ui/statistics/stat_filter/stat_filters.h"
#include "ui/statistics/widget/stat_widgets.h"
#include "ui/theme/AppTheme.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/VLRefreshIndicator.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/money/money_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A list of the screen's rows: as tall as its rows inside the screen's own
// scrolling, hovered rows shaded.
KitListView* statRowList(QWidget* parent, const char* name, QAbstractItemModel* model) {
    auto* list = new KitListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setFitToContent(true);
    list->setModel(model);
    // Without tracking, Qt sends move events only while a button is held, so the list could not
    // follow a hovering pointer.
    list->setMouseTracking(true);
    return list;
}

}  // namespace

BillStatPage::BillStatPage(int year, int month, QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("billStatPage"));
    _filters = new StatFilterState(this);
    // Set on the date directly, without bump() and before refreshChanged is connected, so this
    // starts no load; the first one comes from onStart(). With year 2024 and month 0 the filter
    // keeps its default period.
    if (year > 0 && month > 0) _filters->date.setMonthFilter(year, month, false);
    _presenter = new StatPresenterImpl(this, this);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    AppBarOptions bar;
    bar.titleWidget = new StatTitleWidget2(_filters, this);
    bar.centerTitle = true;
    bar.withDivider = false;
    // _scroll is still null at this point. The lambda captures the page and reads the member when
    // the bar is tapped, by which time it is set.
    bar.onTap = [this] { commonScrollToTop(_scroll); };
    // The button stands in where the pull gesture is not enabled. Elsewhere _refreshButton stays
    // null, which is why its other uses test it first.
    if (!DeviceUtils::isRefreshIndicatorEnabled()) {
        _refreshButton = new VLRefreshAppBarButton([this] {
            _refreshButton->startRefresh();
            _refresh(true);
        }, this);
        _refreshButton->setObjectName(QStringLiteral("statRefreshButton"));
        bar.actions << _refreshButton;
    }
    // Hands back all three filters together, so onGetFilter() copies them and bumps once, giving
    // one reload and not three. _applyLayout() shows this button only in the compact layout, where
    // there is no side panel.
    _filterButton = new StatFilterActionButtonForMobile(
        _filters,
        [this](const DateFilter& date, const BookFilter& books, const BookMemberFilter& members) {
            onGetFilter(&date, &books, &members);
        },
        this);
    bar.actions << _filterButton;
    col->addWidget(AppTheme::buildAppBar(this, S::of().statistics_title(), bar));
    col->addWidget(new StatDateFilterPickWidget(_filters, this));

    auto* body = new QWidget(this);
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    _scroll = new QScrollArea(body);
    _scroll->setObjectName(QStringLiteral("statList"));
    // The content takes the viewport's width, which lets the warning wrap; with the horizontal bar
    // off, anything wider would be cut.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(_scroll);
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(12, 8, 12, 0);
    list->setSpacing(12);

    _warning = new QLabel(S::of().book_range_multiple_not_same(), content);
    _warning->setObjectName(QStringLiteral("statWarning"));
    _warning->setAlignment(Qt::AlignCenter);
    _warning->setWordWrap(true);
    QFont small = _warning->font();
    small.setPixelSize(12);
    _warning->setFont(small);
    list->addWidget(_warning);

    _top = new StatTopItemsWidget(_filters, _statistics, content);
    list->addWidget(_top);

    _sections = new QWidget(content);
    _sections->setObjectName(QStringLiteral("statSections"));
    auto* sections = new QVBoxLayout(_sections);
    sections->setContentsMargins(0, 0, 0, 0);
    sections->setSpacing(12);
    list->addWidget(_sections);

    _categoryModel = new CategoryStatModel(this);
    // Parented to the content only for now: _buildSections() moves this list and the table's into
    // their boxes, so both must exist before it runs.
    _categoryList = statRowList(content, "statCategoryList", _categoryModel);
    _categoryList->setItemDelegate(new CategoryStatDelegate(_categoryList));
    QObject::connect(_categoryList, &KitListView::rowTapped, this,
                     [this](const QModelIndex& index) { _onClickCateStatLayout(index.row()); });

    _tableModel = new StatTableModel(this);
    _tableList = statRowList(content, "statTableList", _tableModel);
    _tableList->setItemDelegate(new StatDetailRowDelegate(_tableList));
    QObject::connect(_tableList, &KitListView::rowTapped, this, [this](const QModelIndex& index) {
        const StatTableRow& r = _tableModel->rows().at(index.row());
        // Rows not marked tappable open nothing. For the others, the day of the row replaces the
        // screen's period, while the chosen books and members still apply.
        if (!r.tappable) return;
        DateFilter day;
        day.setSingleDayFilter(r.datetime);
        StatRoutes::instance().dayBills(this, S::of().bill_list_title(), day, _filters->books, _filters->members);
    });

    auto* margin = new QWidget(content);
    margin->setFixedHeight(48);
    list->addWidget(margin);
    list->addWidget(new ResponsiveListFooter(false, content));
    // Takes up the spare height when the rows are shorter than the viewport, so the sections stay
    // at the top and are not spread out.
    list->addStretch(1);
    _scroll->setWidget(content);

    _indicator = new VLRefreshIndicator(_scroll, [this] { return _onRefresh(); }, body);
    _indicator->setObjectName(QStringLiteral("statRefreshIndicator"));
    // The indicator, which was given the scroll area, goes into the row and takes the width the
    // side panel leaves.
    row->addWidget(_indicator, 1);
    _sidePanelHolder = new QWidget(body);
    _sidePanelHolder->setObjectName(QStringLiteral("statSidePanelHolder"));
    auto* side = new QVBoxLayout(_sidePanelHolder);
    side->setContentsMargins(0, 0, 0, 0);
    row->addWidget(_sidePanelHolder);
    col->addWidget(body, 1);

    // Order matters: the slots must exist before _rebuildList() fills them. That first pass runs
    // on default figures, before any delivery, so each part's visibility is settled from the
    // start.
    _buildSections();
    QObject::connect(_filters, &StatFilterState::refreshChanged, this, [this] { onFilterChanged(); });
    _rebuildList();
}

// An edited or deleted bill reloads from local data through the presenter directly, not through
// _refresh(), so neither the indicator nor _force and _pending are touched.
BasePage::EventMap BillStatPage::initEventBus() {
    auto local = [this](const EventPayload&) {
        _presenter->refreshFromLocal(_filters->date, _filters->books, &_filters->members);
    };
    return {{QStringLiteral("bill.edit"), local}, {QStringLiteral("bill.delete"), local}};
}

// The layout is settled at once, while the load waits for the next turn of the event loop, so
// opening the screen is not held up by it.
void BillStatPage::onStart() {
    _applyLayout();
    QTimer::singleShot(0, this, [this] { _refresh(false); });
}

bool BillStatPage::isLoading() const { return _indicator->isRefreshing() || _pending || _incoming.has_value(); }

void BillStatPage::resizeEvent(QResizeEvent* e) {
    BasePage::resizeEvent(e);
    _applyLayout();
}

// Chooses between the compact layout, with a filter button, and the wide one, with a filter panel
// at the side. Compact means a phone held upright or a small tablet; a phone in landscape gets the
// panel unless its window counts as a small tablet.
void BillStatPage::_applyLayout() {
    const QSizeF win = Responsive::windowSize(this);
    const bool compact = (size_class::isMobile(win) && !DeviceUtils::isLandscapeScreen(win.toSize())) ||
                         size_class::isSmallTablet(win);
    // Within one layout a resize only adjusts the panel's width limits. _layoutDone forces the
    // first call through: _compact starts as false, so a wide window would otherwise look
    // unchanged and never get its panel.
    if (_layoutDone && compact == _compact) {
        if (!compact) {
            const bool desktop = size_class::isDesktop(win);
            _sidePanelHolder->setMinimumWidth(desktop ? 250 : 200);
            _sidePanelHolder->setMaximumWidth(desktop ? 350 : 300);
        }
        return;
    }
    _layoutDone = true;
    _compact = compact;
    _filterButton->setVisible(compact);
    if (compact) {
        // The QPointer turns null when the panel is really deleted, and a later switch to the wide
        // layout then builds a new one. The filters outlive it, as they belong to the page.
        if (_sidePanel) _sidePanel->deleteLater();
        _sidePanelHolder->hide();
        return;
    }
    if (!_sidePanel) {
        _sidePanel = new BillStatFilterList(true, _filters, _sidePanelHolder);
        _sidePanelHolder->layout()->addWidget(_sidePanel);
    }
    const bool desktop = size_class::isDesktop(win);
    _sidePanelHolder->setMinimumWidth(desktop ? 250 : 200);
    _sidePanelHolder->setMaximumWidth(desktop ? 350 : 300);
    _sidePanelHolder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    _sidePanelHolder->show();
}

// Stores force for _onRefresh() to read, since the indicator's callback takes no arguments. The
// last call wins: a request made during a load also overwrites the value.
void BillStatPage::_refresh(bool force) {
    _force = force;
    if (_indicator->isRefreshing()) {
        // Carried out after the running load, with the filters of then.
        _pending = true;
        return;
    }
    _indicator->show();
}

// Passes the filters as they are when the load starts. The page may be destroyed during the wait,
// so self is tested before a member is touched again.
QCoro::Task<> BillStatPage::_onRefresh() {
    QPointer<BillStatPage> self(this);
    co_await _presenter->refresh(_filters->date, _filters->books, &_filters->members, _force);
    if (!self) co_return;
    // One flag stands for however many requests came in: three filter changes during a load lead
    // to one more load, with the last filters. It starts from a later turn, after this coroutine
    // has returned to the indicator.
    if (_pending) {
        _pending = false;
        QTimer::singleShot(0, this, [this] { _indicator->show(); });
    } else if (_refreshButton) {
        _refreshButton->stopRefresh();
    }
}

// A null argument leaves that filter as it is. The bump comes last, so listeners see all the new
// values together, and it happens even when nothing differs.
void BillStatPage::onGetFilter(const DateFilter* date, const BookFilter* books, const BookMemberFilter* members) {
    if (date) _filters->date.copy(*date);
    if (books) _filters->books.copy(*books);
    if (members) _filters->members.members = members->members;
    _filters->bump();
}

// One book, no range and no chosen members pass false; a second book, a range or a single member
// is enough to force the load.
void BillStatPage::onFilterChanged() {
    _refresh(_filters->date.hasRange() || _filters->books.books.size() > 1 || !_filters->members.members.empty());
}

void BillStatPage::onGetData(const std::optional<TimeRangeStatistics>& statistics) {
    // Any delivery stops the button, even one without figures, which otherwise leaves the screen
    // as it was.
    if (_refreshButton) _refreshButton->stopRefresh();
    if (!statistics) return;
    // Reading a long period's figures takes one turn of the event loop and
    // building its charts and tables another: drawn in the next turn, so the
    // window answers in between. Figures that arrive before then replace
    // the ones waiting.
    const bool scheduled = _incoming.has_value();
    _incoming = *statistics;
    if (!scheduled) QTimer::singleShot(0, this, [this] { _showIncoming(); });
}

void BillStatPage::_showIncoming() {
    if (!_incoming) return;
    // Taken out and reset first, so figures delivered from here on find _incoming empty and
    // schedule a turn of their own.
    TimeRangeStatistics s = std::move(*_incoming);
    _incoming.reset();
    s.prepare();
    // A refresh started on the indicator itself does not pass through _refresh() and uses the
    // value left here, so once figures have been shown it is forced.
    _force = true;
    // Falls over to the other kind when the current one has no rows: with _kind 0 and no rows of
    // kind 0, it becomes 1. If that is empty too, _rebuildCategories() hides the card.
    if (s.getCateStatCount(_kind) < 1) _kind = _kind == 0 ? 1 : 0;
    // Must come before the move below, which leaves s without its figures.
    _top->refresh(s);
    _statistics = std::move(s);
    _rebuildList();
}

namespace {

// A holder whose one child is replaced on every delivery of figures.
QWidget* statSlot(QWidget* parent, const char* name) {
    auto* slot = new QWidget(parent);
    slot->setObjectName(QString::fromLatin1(name));
    auto* col = new QVBoxLayout(slot);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    return slot;
}

// Discards the old child before adding the new one; a null child empties the slot and hides it.
void fillStatSlot(QWidget* slot, QWidget* child) {
    discardLayoutWidgets(slot->layout());
    if (child) slot->layout()->addWidget(child);
    // A part that is not built yet takes no room, not even the spacing.
    slot->setVisible(child && child->maximumHeight() > 0);
}

}  // namespace

// Nests the slots once; later deliveries replace only what is inside them. Adding the two lists to
// the box layouts also makes the boxes their parents, so hiding a box hides its rows.
void BillStatPage::_buildSections() {
    auto* sections = static_cast<QVBoxLayout*>(_sections->layout());
    _memberSlot = statSlot(_sections, "statMemberSlot");
    _chartSlot = statSlot(_sections, "statChartSlot");
    // The pie heads the category rows' card, the head the table's.
    auto* categories = statSlot(_sections, "statCategoryBox");
    _pieSlot = statSlot(categories, "statPieSlot");
    categories->layout()->addWidget(_pieSlot);
    categories->layout()->addWidget(_categoryList);
    auto* table = statSlot(_sections, "statTableBox");
    _tableHeadSlot = statSlot(table, "statTableHeadSlot");
    table->layout()->addWidget(_tableHeadSlot);
    table->layout()->addWidget(_tableList);
    for (QWidget* w : {_memberSlot, _chartSlot, categories, table}) sections->addWidget(w);
}

void BillStatPage::_rebuildList() {
    const TimeRangeStatistics& s = _statistics;
    const DateFilter& date = _filters->date;
    // Warns only in month mode, with two or more books for which getBookConfig() yields no common
    // setting.
    _warning->setVisible(date.isMonthMode() && _filters->books.books.size() >= 2 &&
                         !_filters->books.getBookConfig());
    StatRoutes& routes = StatRoutes::instance();

    QWidget* memberPie = nullptr;
    if (s.getMemberStatPos() >= 0) {
        memberPie = routes.memberPie(_memberSlot, s, [this](const MemberStat& member) {
            // Reads the filters at the time of the tap, not those the pie was built with.
            StatRoutes::instance().memberBills(this, member, _filters->date, _filters->books);
        });
    }
    fillStatSlot(_memberSlot, memberPie);

    QWidget* chart = nullptr;
    if (s.hasDailylStats() || s.hasMonthlStats()) {
        // The sum is taken before the comparison: no spending but a transfer fee of 2 gives kind
        // 0, while both at zero give kind 1.
        const int chartKind = s.totalspend.value_or(0) + s.totaltransfee > 0 ? 0 : 1;
        chart = routes.chart(_chartSlot, chartKind, date, _filters->books, s, !s.hasDailylStats());
    }
    fillStatSlot(_chartSlot, chart);

    _rebuildCategories();

    QWidget* head = nullptr;
    // Daily figures win when both sorts are present, the same choice as for the chart above, so
    // chart and table show the same unit.
    if (s.hasDailylStats()) {
        date_utils::MoneyTextOptions plain;
        const QString subtitle = S::of().average_spend_daily() + QLatin1Char(':') +
                                 date_utils::formatMoney(s.dayaveragespend.value_or(0), plain) +
                                 QStringLiteral("  ") + S::of().income() + QLatin1Char(':') +
                                 date_utils::formatMoney(s.dayaverageincome.value_or(0), plain);
        head = new DailyStatDetailHeaderLayout(S::of().stat_title_table_daily(), subtitle, S::of().date(),
                                               _tableHeadSlot);
        _tableModel->setRows(StatTableModel::dayRows(s));
    } else if (s.hasMonthlStats()) {
        head = new DailyStatDetailHeaderLayout(S::of().stat_title_table_month(), std::nullopt, S::of().month_stat(),
                                               _tableHeadSlot);
        _tableModel->setRows(StatTableModel::monthRows(s));
    } else {
        // Clears rows left from an earlier period; with no head, the whole box is hidden below.
        _tableModel->setRows({});
    }
    if (head) head->setObjectName(QStringLiteral("statTableHead"));
    fillStatSlot(_tableHeadSlot, head);
    _tableHeadSlot->parentWidget()->setVisible(head != nullptr);
}

// Only the category card and rows follow the kind: the charts and member
// card above keep the types the user chose on them.
void BillStatPage::_rebuildCategories() {
    const TimeRangeStatistics& s = _statistics;
    StatRoutes& routes = StatRoutes::instance();
    const bool categories = s.getCateStatCount(_kind) > 0;
    QWidget* pie = nullptr;
    if (categories) {
        // Switching is offered only when both lists have entries, so the user cannot turn to an
        // empty kind.
        const bool canSwitch = !s.catebills.isEmpty() && s.incatebills && !s.incatebills->isEmpty();
        pie = routes.categoryPie(_pieSlot, _kind, s, [this](int kind) {
            // Choosing the kind already shown leaves the pie and rows in place.
            if (kind == _kind) return;
            _kind = kind;
            _rebuildCategories();
        }, canSwitch);
    }
    fillStatSlot(_pieSlot, pie);
    _categoryModel->setRows(s, _kind);
    _pieSlot->parentWidget()->setVisible(categories);
}

void BillStatPage::_onClickCateStatLayout(int index) {
    if (index < 0 || index >= _categoryModel->rowCount()) return;
    // A copy, so the row stays valid whatever happens to the model while it is used.
    const CategoryStat row = _categoryModel->row(index);
    if (row.hasSubList()) {
        // The sheet's callback may run after the page is gone, so it holds a guarded pointer, not
        // this. A row without a sub list skips the sheet and opens its bills directly.
        QPointer<BillStatPage> self(this);
        StatRoutes::instance().subCategories(this, row, index, [self](const CategoryStat& sub) {
            if (self) self->_showBillListByCategory(sub);
        });
        return;
    }
    _showBillListByCategory(row);
}

void BillStatPage::_showBillListByCategory(const CategoryStat& row) {
    StatRoutes::instance().categoryBills(this, row, _filters->date, _filters->books, _filters->members);
}
