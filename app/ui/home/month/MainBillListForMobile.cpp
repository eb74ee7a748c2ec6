/*
 * Builds a scrolling page with cards on top, day-grouped bill rows below and a footer, all fed
 * from one member, _list. Lists come in through onGetData, which the source created in onStart
 * answers to; bill events patch _list in place, and most other events start a new refresh. Either
 * way the screen changes through _rebuild, which must run after _list is altered. Before the first
 * list arrives, _loaded is false and a busy indicator stands in for the cards.
 */
#include "ui/home/month/MainBillListForMobile.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/FirstPaint.h"
#include "ui/base/base.h"
#include "ui/home/home_state.h"
#include "ui/home/home_switches.h"
#include "ui/home/month/BudgetCards.h"
#include "ui/home/month/MainHeaderWidget.h"
#include "ui/home/month/WeeklyEntryWidget.h"
#include "ui/home/month/home_controls.h"
#include "ui/home/month/month_logic.h"
#include "ui/common/BillListView.h"
#include "ui/login/login_pop.h"
#include "ui/home/month/weekly_entry.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "utils/crash/unawaited.h"
#include "utils/vibrate.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace home_month;

namespace {

// Accepts a payload holding either a Bill or an optional Bill; an empty optional or another type
// gives null. The pointer leads into the payload, so it is good only as long as the payload lives.
const Bill* billOf(const EventPayload& p) {
    if (const auto* b = std::any_cast<Bill>(&p)) return b;
    if (const auto* ob = std::any_cast<std::optional<Bill>>(&p)) return *ob ? &**ob : nullptr;
    return nullptr;
}

QWidget* emptyMonth(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("emptyMonth"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 108, 0, 108);
    col->setSpacing(8);
    for (const QString& text : {S::of().main_bill_empty_title(), S::of().main_bill_empty_hint()}) {
        auto* l = new QLabel(text, box);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignCenter);
        buildHintTextStyle().applyTo(l);
        col->addWidget(l);
    }
    return box;
}

}  // namespace

// Only builds widgets and a placeholder state. Nothing is read here, because _presenter does not
// exist until onStart.
MainBillListForMobile::MainBillListForMobile(QWidget* parent, MonthListSource::Factory source)
    : BasePage(parent), _sourceFactory(std::move(source)) {
    setObjectName(QStringLiteral("mainBillListForMobile"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("monthListScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport width the same when the month grows past the
    // window height.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    outer->addWidget(_scroll);
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("monthListContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 0, 12, 0);
    col->setSpacing(0);
    _head = new QWidget(content);
    _headLayout = new QVBoxLayout(_head);
    _headLayout->setContentsMargins(0, 0, 0, 0);
    _headLayout->setSpacing(0);
    col->addWidget(_head);
    BillItemOptions rowOptions;
    _rows = new BillListView(rowOptions, content);
    _rows->setFitToContent(true);
    _rows->billModel()->setGroupsTappable(true);
    // The model gets the address of the day list inside _list. Later code assigns into _list or
    // patches it, so the address stays valid and _rebuild need only call refresh().
    _rows->billModel()->setGroupedList(&_list.dayList);
    connect(_rows, &BillListView::groupTapped, this, [this](int, const AbsBillGroup& group) {
        const auto* day = dynamic_cast<const BillGroupDay*>(&group);
        // Groups that are not days carry no date for a new bill, so a tap on them does nothing.
        if (!day) return;
        HomeRoutes::instance().openBillEditor(this, 0, QDateTime::fromSecsSinceEpoch(newBillTimeOfGroup(day->time)));
    });
    col->addWidget(_rows);
    _footer = new ResponsiveListFooter(false, content);
    _footer->hide();
    col->addWidget(_footer);
    // Takes the spare height of a short month, so the rows stay at the top instead of spreading
    // out.
    col->addStretch(1);
    _scroll->setWidget(content);
    // Until the first list arrives the list shows nothing.
    const DateFilter today = DateFilter::newMonthFilter();
    _list = MonthBillList(today.month, today.year);
    // The listener is only made here; onGetData registers it with the month notifier once the
    // first list has come.
    _onMonth = ChangeNotifier::makeListener([this] { _startTask(_autoRefresh(false)); });
    _rebuild();
}

MainBillListForMobile::~MainBillListForMobile() {
    // Removes the listener only if onGetData ever added it. It captures this, so it must not
    // outlive the page.
    if (_listeningMonth) home_page::homeTimeProvider().removeListener(_onMonth);
}

void MainBillListForMobile::onStart() {
    // A factory passed to the constructor wins over the global one. The source gets this page as
    // its view and answers through onGetData.
    _presenter = (_sourceFactory ? _sourceFactory : MonthListSource::factory())(this);
    QPointer<MainBillListForMobile> self(this);
    // After the first frame: the month of a long ledger must not keep the
    // window blank.
    first_paint::afterFirstPaint(this, [self] {
        if (self) self->_startTask(self->_autoRefresh(false, true));
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &MainBillListForMobile::onAppStateChanged);
}

void MainBillListForMobile::onEnd() {
    disconnect(qGuiApp, &QGuiApplication::applicationStateChanged, this, nullptr);
}

void MainBillListForMobile::_startTask(QCoro::Task<> task) {
    // The list reads the local database without pausing; a server refresh
    // continues on its own and answers through onGetData.
    unawaited(std::move(task));
}

QCoro::Task<> MainBillListForMobile::refreshByUser() {
    // Null until onStart has run, so an earlier call ends without doing anything.
    if (!_presenter) co_return;
    co_await _presenter->startRefresh(home_page::homeTimeProvider(), true, false);
}

// With force, the work goes through refreshByUser, and isInitRefresh is ignored. Without it, the
// source is asked for an ordinary refresh, marked as the initial one only when onStart makes the
// call.
QCoro::Task<> MainBillListForMobile::_autoRefresh(bool force, bool isInitRefresh) {
    if (force) {
        // The refresh wrapper exists only once a list is shown.
        if (_loaded) co_await refreshByUser();
        co_return;
    }
    if (!_presenter) co_return;
    co_await _presenter->startRefresh(home_page::homeTimeProvider(), false, isInitRefresh);
}

void MainBillListForMobile::onGetData(const std::optional<MonthBillList>& list, bool fromDb) {
    // An answer can come after the page has ended, or hold no list; both leave the shown month as
    // it was.
    if (isEnded() || !list) return;
    _loaded = true;
    _list = *list;
    // The flag keeps later answers from adding the same listener again.
    if (!_listeningMonth) {
        home_page::homeTimeProvider().addListener(_onMonth);
        _listeningMonth = true;
    }
    _rebuild();
    // An answer that did not come from the database may bring bills the weekly entry has not
    // counted, so its parameters are refreshed too.
    if (!fromDb) _refreshWeeklyParams();
}

// Reloads when the application comes back on another date than it left. Left at 23:50 and resumed
// at 00:05, the dates differ and a reload starts 500 ms later; left at 09:00 and resumed at 18:00,
// nothing happens.
void MainBillListForMobile::onAppStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationInactive || state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended) {
        _pausedAt = Clock::nowMs();
        return;
    }
    // _pausedAt starts at -1, so an activation with no earlier pause is ignored.
    if (state != Qt::ApplicationActive || _pausedAt <= 0) return;
    const QDate paused = QDateTime::fromMSecsSinceEpoch(_pausedAt).date();
    if (paused == Clock::now().date()) return;
    QPointer<MainBillListForMobile> self(this);
    QTimer::singleShot(500, this, [self] {
        if (self) self->_startTask(self->_autoRefresh(false));
    });
}

bool MainBillListForMobile::_inThisMonth(const Bill& bill) const {
    // What counts as the month depends on the current book's config, so both are looked up on each
    // call rather than kept.
    return inMonth(bill, home_page::homeTimeProvider(), BookManager::bookManager().currentBook().config);
}

void MainBillListForMobile::_refreshWeeklyParams() { weekly_entry::weeklyEntryParamProvider().refresh(); }

void MainBillListForMobile::_setBudgetEntry() {
    // Writes only if peek returns a notifier; otherwise there is nothing to update.
    if (auto shown = home_page::homeEntryBudgetProvider().peek()) shown->setValue(budget_helper::enableBudgetEntry());
}

BasePage::EventMap MainBillListForMobile::initEventBus() {
    // Applies a change to the weekly data if it is loaded, and refreshes the parameters only when
    // the change reports that it altered something.
    auto weekly = [this](const std::function<bool(WeeklyEntryData&)>& change) {
        auto& holder = weekly_entry::weeklyEntryDataProvider();
        if (holder.data() && change(*holder.data())) _refreshWeeklyParams();
    };
    auto reload = [this](const EventPayload&) { _startTask(_autoRefresh(false)); };
    return {
        {QStringLiteral("bill.add"),
         [this, weekly](const EventPayload& p) {
             const Bill* bill = billOf(p);
             if (!bill) return;
             const Bill b = *bill;
             // A bill outside the month is not appended and causes no rebuild, yet the weekly data
             // below is still offered it.
             if (_inThisMonth(b) && _list.append(b)) _rebuild();
             weekly([&b](WeeklyEntryData& d) { return d.add(b); });
         }},
        {QStringLiteral("bill.edit"),
         [this, weekly](const EventPayload& p) {
             const Bill* bill = billOf(p);
             if (!bill) return;
             const Bill b = *bill;
             // Unlike add and delete, there is no month test: an edit may have moved the bill's
             // date out of the month, and the list still has to be told.
             if (_list.update(b)) _rebuild();
             weekly([&b](WeeklyEntryData& d) { return d.update(b); });
         }},
        {QStringLiteral("bill.delete"),
         [this, weekly](const EventPayload& p) {
             const Bill* bill = billOf(p);
             if (!bill) return;
             const Bill b = *bill;
             if (_inThisMonth(b) && _list.remove(b)) {
                 _rebuild();
                 if (_presenter) _presenter->refreshWidget(home_page::homeTimeProvider());
             }
             weekly([&b](WeeklyEntryData& d) { return d.remove(b); });
         }},
        {QStringLiteral("account.change"),
         [this](const EventPayload& p) {
             const bool* login = std::any_cast<bool>(&p);
             // Only a payload of true takes the forced path; false, or a payload that is not a
             // bool, gives an ordinary refresh.
             _startTask(_autoRefresh(login && *login));
             _refreshWeeklyParams();
             _setBudgetEntry();
         }},
        {QStringLiteral("category.delete"), reload},
        {QStringLiteral("category.update"), reload},
        {QStringLiteral("bill.main_refresh_local"), reload},
        {QStringLiteral("bill.main_refresh_ui"),
         [this](const EventPayload&) {
             if (!isEnded()) _rebuild();
         }},
        {QStringLiteral("bill.main_refresh_force"), [this](const EventPayload&) { _startTask(_autoRefresh(true)); }},
        {QStringLiteral("bill.on_sync_success"), reload},
        {QStringLiteral("book.switch"),
         [this](const EventPayload&) {
             // No reload is started directly here; a change of month reaches the list through
             // _onMonth.
             home_page::resetMonth();
             _refreshWeeklyParams();
             _setBudgetEntry();
         }},
        {QStringLiteral("book.rangechanged"), [](const EventPayload&) { home_page::resetMonth(); }},
    };
}

void MainBillListForMobile::scrollToTop() { commonScrollToTop(_scroll); }

QWidget* MainBillListForMobile::_buildHeadRow(int code, QWidget* parent) {
    switch (code) {
    case kHeader: {
        auto* header = new MainHeaderWidget(_list, std::nullopt, false, parent);
        header->start();
        auto* tap = new TapArea(parent);
        auto* l = new QVBoxLayout(tap);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(header);
        header->setParent(tap);
        // The tap keeps its own copies, so it opens the statistics of the month this header was
        // built for.
        const int y = _list.year, m = _list.month;
        tap->setOnTap([tap, y, m] {
            vibrate::vibrate_click();
            gotoPage(tap, HomeRoutes::instance().statPage(y, m));
        });
        return tap;
    }
    case kLoginHint: return login_pop::buildLoginTips(parent);
    case kBudget: return new BudgetEntryForMobile(_list, parent);
    case kWeekly: return new WeeklyEntryWidget(parent);
    case kBaoXiao: return new BaoXiaoEntryWidget(_list.dayList.stat.baoxiao, _list.dayList.stat.baoxiaoWaiting, parent);
    case kEmptyMonth: return emptyMonth(parent);
    case kWelcome: return HomeRoutes::instance().loginTips(parent);
    // An unknown code gives an empty widget, so _rebuild can tag and add it without a null check.
    default: return new QWidget(parent);
    }
}

// Brings the cards, rows and footer in line with _list and _loaded. It reads no bills itself, so
// it can be called after any patch.
void MainBillListForMobile::_rebuild() {
    // The few cards above the bills are made again; of the bills only the
    // rows that changed are laid out and painted again.
    discardLayoutWidgets(_headLayout);
    if (_loaded) {
        // The choice of cards depends on login, on whether the month is empty and on its baoxiao
        // figure, so a single added bill can change which cards appear.
        _headRows = headItems(AccountManager::isLogin(), _list.isEmpty(), _list.dayList.stat.baoxiao);
        for (int code : _headRows) {
            QWidget* row = _buildHeadRow(code, _head);
            // Tags the widget with its code, so a row can be told apart without knowing its class.
            row->setProperty("headItem", code);
            _headLayout->addWidget(row);
        }
    } else {
        // Not read yet, so not known to be empty: busy, not "no bills".
        auto* loading = new ActivityIndicator(_head);
        loading->setObjectName(QStringLiteral("monthLoading"));
        _headLayout->addWidget(loading, 0, Qt::AlignHCenter);
    }
    _rows->billModel()->refresh();
    _footer->setVisible(_loaded);
}
