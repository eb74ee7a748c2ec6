#include "ui/home/HomePageForPC.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/base/FirstPaint.h"
#include "ui/base/base.h"
#include "ui/home/home_fab_room.h"
#include "ui/home/HomePageData.h"
#include "ui/home/RangeBillListPresenterImpl.h"
#include "ui/home/home_state.h"
#include "ui/home/HomeRoutes.h"
#include "ui/login/login_pop.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "utils/crash/unawaited.h"
#include "utils/vibrate.h"

#include "ui/home/home_buttons.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The search field of the bar: a rounded card that opens the search page.
QWidget* buildSearchField(QWidget* parent) {
    const auto& t = themeProvider().current();
    auto* holder = new QWidget(parent);
    auto* outer = new QHBoxLayout(holder);
    outer->setContentsMargins(0, 12, 16, 12);
    QHBoxLayout* row = nullptr;
    TapArea* tap = buildTapCard(holder, t.pageBackground, &row);
    tap->setObjectName(QStringLiteral("homeSearchField"));
    row->setContentsMargins(12, 0, 24, 0);
    row->setSpacing(6);
    auto* icon = new QLabel();
    icon->setPixmap(homeIcon(HomeIcon::Search, t.hintColor, 16).pixmap(16));
    row->addWidget(icon);
    auto* text = new QLabel(S::of().common_search());
    t.bodySmall.applyTo(text);
    row->addWidget(text);
    tap->setOnTap([tap] { gotoPage(tap, HomeRoutes::instance().search()); });
    outer->addWidget(tap);
    return holder;
}

}  // namespace

HomePageForPC::HomePageForPC(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("homePageForPC"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _fabs = new FloatingSlot(this, Qt::AlignRight);
    _presenter = new RangeBillListPresenterImpl(this, this);
    _data = home_page::homeDataProvider().watch();
}

BasePage::EventMap HomePageForPC::initEventBus() {
    auto reload = [this](const EventPayload&) { _reload(false); };
    // The home month from today again; its watcher below reloads.
    auto resetMonth = [](const EventPayload&) { home_page::resetMonth(); };
    return {
        {QStringLiteral("account.refresh"), [this](const EventPayload&) { _rebuild(); }},
        {QStringLiteral("account.change"),
         [this](const EventPayload& payload) {
             _rebuild();
             // Signed out the month may show too (this device's own bills):
             // never the departing user's month.
             const auto* in = std::any_cast<bool>(&payload);
             if (in) _reload(false);
         }},
        {QStringLiteral("bill.add"),
         [this](const EventPayload& payload) {
             if (const auto bill = payloadAs<Bill>(payload)) _data->append(*bill);
         }},
        {QStringLiteral("bill.edit"), [this](const EventPayload& payload) { _data->update(payloadAs<Bill>(payload)); }},
        {QStringLiteral("bill.delete"),
         [this](const EventPayload& payload) {
             const auto bill = payloadAs<Bill>(payload);
             if (bill && _data->remove(*bill))
                 RangeBillListPresenterImpl::refreshWidget(home_page::homeTimeProvider());
         }},
        {QStringLiteral("category.delete"), reload},
        {QStringLiteral("category.update"), reload},
        {QStringLiteral("bill.main_refresh_local"), reload},
        {QStringLiteral("bill.main_refresh_force"), [this](const EventPayload&) { _reload(true); }},
        {QStringLiteral("bill.on_sync_success"), reload},
        {QStringLiteral("book.switch"), resetMonth},
        {QStringLiteral("book.rangechanged"), resetMonth},
    };
}

void HomePageForPC::onStart() {
    _monthWatch = std::make_unique<NotifierWatch>(home_page::homeTimeProvider(), [this] { _reload(false); });
    // The buttons depend on whether the month holds bills.
    _dataWatch = std::make_unique<NotifierWatch>(*_data, [this] { _onDataChanged(); }, _data);
    _rebuild();
    // After the first frame, like a first load: the month of a long ledger
    // must not keep the window blank.
    first_paint::afterFirstPaint(this, [this] { _reload(false, true); });
}

void HomePageForPC::_rebuild() {
    auto& r = HomeRoutes::instance();
    const bool loggedIn = AccountManager::isLogin();

    AppBarOptions o;
    o.automaticallyImplyLeading = false;
    auto* title = new QWidget();
    auto* titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(12, 0, 12, 0);
    titleRow->addWidget(r.bookEntryForPC(title), 0, Qt::AlignLeft);
    o.titleWidget = title;
    QWidget* stats = homeStatsAction(this);
    auto* statsBox = new QWidget();
    auto* statsRow = new QHBoxLayout(statsBox);
    statsRow->setContentsMargins(0, 0, 16, 0);
    statsRow->addWidget(stats);
    o.actions = {statsBox, buildSearchField(nullptr)};
    o.onTap = [this] { _scrollToTop(); };
    replaceHomeBar(_layout, _bar, new VLAppBar(QString(), o));

    if (_body) {
        discardLater(_body);
        _body = nullptr;
    }
    _bodyShowsMonth = _wantsMonth();
    if (!_bodyShowsMonth) {
        _body = r.loginTips(this);
        _billList = nullptr;
    } else {
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("homePCBody"));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(12, 0, 0, 0);
        h->setSpacing(0);
        h->addWidget(r.dashboard(row), 5);
        _billList = r.monthBillListForPC(row);
        h->addWidget(_billList, 3);
        _body = row;
        if (!loggedIn) {
            // As on the phone: the hint that records stay on this device,
            // above the month.
            auto* column = new QWidget(this);
            column->setObjectName(QStringLiteral("homePCSignedOutBody"));
            auto* v = new QVBoxLayout(column);
            v->setContentsMargins(0, 0, 0, 0);
            v->setSpacing(0);
            auto* hint = new QWidget(column);
            auto* hintRow = new QHBoxLayout(hint);
            hintRow->setContentsMargins(12, 0, 12, 12);
            hintRow->addWidget(login_pop::buildLoginTips(hint));
            v->addWidget(hint);
            v->addWidget(row, 1);
            _body = column;
        }
    }
    _layout->addWidget(_body, 1);
    _rebuildFabs();
}

bool HomePageForPC::_wantsMonth() const {
    if (AccountManager::isLogin()) return true;
    // Signed out, the month shows once this device holds a bill of its own
    // (in any month, so the calendar stays to move back to it).
    return BillDao().hasBills(QString(""), BookManager::DEFAULT_BOOK_ID);
}

void HomePageForPC::_onDataChanged() {
    // Signed out, the first bill recorded or the last one deleted switches
    // between the welcome card and the month.
    if (!AccountManager::isLogin() && _wantsMonth() != _bodyShowsMonth) {
        _rebuild();
        return;
    }
    _rebuildFabs();
}

void HomePageForPC::_rebuildFabs() {
    const bool loggedIn = AccountManager::isLogin();
    QList<QWidget*> buttons;
    const bool showAdd = loggedIn || _bodyShowsMonth || !_data->monthList().isEmpty();
    _refreshFab = nullptr;
    if (showAdd) {
        if (loggedIn) {
            // Pull-to-refresh is not offered on desktops: a button stands in.
            _refreshFab = new VLRefreshFloatingActionButton(
                [this] {
                    vibrate::vibrate_click();
                    _reload(true);
                },
                _fabs);
            _refreshFab->setObjectName(QStringLiteral("homeRefreshFab"));
            buttons << _refreshFab;
        }
        buttons << buildAddBillFab(_fabs, [self = QPointer<HomePageForPC>(this)]() -> std::optional<QDateTime> {
            if (!self) return std::nullopt;
            return self->_presetBillTime();
        });
    }
    // At the corner, over the list column, signed in or out: centred, the
    // add button would stand over the dashboard column's cards (the
    // doughnut's categories), which keep no room for it.
    _fabs->setAlignment(Qt::AlignRight);
    // Side by side, refresh then add at the corner: a column of two would
    // take the band under the short desktop list twice the height.
    _fabs->setHorizontal(true);
    _fabs->setButtons(buttons);
    // The list keeps that band for its rows.
    keepListClearOfButtons(_fabs, _billList);
}

QDateTime HomePageForPC::_presetBillTime() const {
    const auto [year, month] = homeYearMonth();
    int day = 0;
    if (auto* list = dynamic_cast<IHomeListState*>(_billList.data())) day = list->selectedDay();
    // A day the month does not have (the 31st after moving to a 30-day month)
    // would fall into the next month: keep to the month's last day.
    const int last = QDate(year, month, 1).daysInMonth();
    day = qBound(1, day, last);
    return QDateTime(QDate(year, month, day), QTime::currentTime());
}

void HomePageForPC::_reload(bool force, bool isInit) { unawaited(_autoRefresh(this, force, isInit)); }

QCoro::Task<> HomePageForPC::_autoRefresh(QPointer<HomePageForPC> self, bool force, bool isInit) {
    self->_setRefreshBusy(true);
    // A copy: the presenter may still read it after the home month moved on.
    const DateFilter month = home_page::homeTimeProvider();
    if (const auto refresh = HomeRoutes::instance().refreshDesktopMonth) {
        co_await refresh(force, isInit);
    } else {
        co_await self->_presenter->startRefresh(month, force, isInit);
    }
    if (self) self->_setRefreshBusy(false);
}

void HomePageForPC::onGetData(std::shared_ptr<MonthBillList> list, bool) {
    if (isEnded()) return;
    _setRefreshBusy(false);
    // A failed server refresh keeps what is shown.
    if (list) _data->updateBillList(*list);
}

void HomePageForPC::_setRefreshBusy(bool busy) {
    if (_refreshFab) _refreshFab->updateRefreshState(busy);
}

void HomePageForPC::_scrollToTop() {
    if (auto* list = dynamic_cast<IHomeListState*>(_billList.data())) list->scrollToTop();
}
