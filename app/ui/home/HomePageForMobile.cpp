/*
 * Assembles the phone home page: an app bar, a stack holding the bill list and, when the asset
 * switch is on, the asset page, plus a bottom tab bar, a navigation drawer and a floating add
 * button. _pageIndex and _assetOn are the state behind these parts. onStart() sets up the month
 * and asset watches and then calls rebuild(), which settles the body and the page index before the
 * bar, tab bar and add button read them. Lists and opened pages come from HomeRoutes, so this code
 * reaches a list only through IHomeListState.
 */
#include "ui/home/HomePageForMobile.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/home_fab_room.h"
#include "ui/home/home_state.h"
#include "ui/home/home_switches.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/MainLeftSide.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/vibrate.h"

#include "ui/home/home_buttons.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kDrawerWidth = 304;
}

// The drawer takes over the column by reparenting it. It sits in no layout, so it filters the
// host's events to learn of resizes, and it starts hidden.
HomeDrawer::HomeDrawer(MainLeftSide* column, QWidget* host) : QWidget(host), _column(column) {
    setObjectName(QStringLiteral("homeDrawer"));
    column->setParent(this);
    host->installEventFilter(this);
    hide();
}

// raise() is needed at each opening: bars and tab bars rebuilt since the last one are newer
// siblings, which Qt stacks on top.
void HomeDrawer::open() {
    _place();
    show();
    raise();
}

void HomeDrawer::close() { hide(); }

bool HomeDrawer::eventFilter(QObject* watched, QEvent* e) {
    // The event is only observed; passing it on lets the host still handle its own resize.
    if (watched == parentWidget() && e->type() == QEvent::Resize) _place();
    return QWidget::eventFilter(watched, e);
}

// Covers the whole host and gives the column up to kDrawerWidth, less on narrow hosts. A host 400
// wide gives min(304, 344) = 304, one 320 wide gives 264, and below 56 the inner qMax keeps the
// width at 0 instead of negative.
void HomeDrawer::_place() {
    QWidget* host = parentWidget();
    setGeometry(host->rect());
    // Room is left on the right to close the drawer by clicking the scrim.
    _column->setGeometry(0, 0, qMin(kDrawerWidth, qMax(0, width() - 56)), height());
}

// Presses the column's own widgets leave unhandled also arrive here, hence the geometry test.
// Accepting the event keeps the press from travelling on to the page underneath.
void HomeDrawer::mousePressEvent(QMouseEvent* e) {
    if (!_column->geometry().contains(e->position().toPoint())) close();
    e->accept();
}

void HomeDrawer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Alpha 138 of 255 is about 54% black. The column is a child widget, so it paints over this
    // scrim.
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

HomePageForMobile::HomePageForMobile(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("homePageForMobile"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _pages = new QStackedWidget(this);
    // The stack is still empty here; rebuild() fills it, first called from onStart(). Stretch 1
    // gives it the height the bars leave.
    _layout->addWidget(_pages, 1);
    auto* column = new MainLeftSide([this](const QString& key) { _switchPage(key); });
    _drawer = new HomeDrawer(column, this);
    _fabs = new FloatingSlot(this, Qt::AlignHCenter);
}

BasePage::EventMap HomePageForMobile::initEventBus() {
    // The switches and the login decide what the bar, body and tab bar offer.
    auto rebuildAll = [this](const EventPayload&) { rebuild(); };
    return {{QStringLiteral("account.change"), rebuildAll}, {QStringLiteral("account.refresh"), rebuildAll}};
}

void HomePageForMobile::onStart() {
    _drawer->column()->start();
    // Only the bar shows the month, and on the asset page (2) it shows a fixed title instead.
    // Skipping the rebuild there loses nothing, because _setCurrentPage() rebuilds the bar with
    // the current month on the way back.
    _monthWatch = std::make_unique<NotifierWatch>(home_page::homeTimeProvider(), [this] {
        if (_pageIndex != 2) _rebuildBar();
    });
    auto assetSwitch = home_page::assetSwitchProvider().watch();
    _assetWatch = std::make_unique<NotifierWatch>(*assetSwitch, [this] { rebuild(); }, assetSwitch);
    rebuild();
}

void HomePageForMobile::rebuild() {
    const auto assetSwitch = home_page::assetSwitchProvider().watch();
    const bool assetOn = assetSwitch->value();
    // Account events also land here, so the lists are recreated only on the first call or when the
    // asset switch flips; otherwise the existing widgets stay.
    if (!_bodyBuilt || assetOn != _assetOn) {
        _assetOn = assetOn;
        _rebuildBody();
    }
    // With the asset page gone, index 2 has nothing to show. This must happen before the bar and
    // tab bar are rebuilt, as both read _pageIndex.
    if (!_assetOn && _pageIndex == 2) _pageIndex = 0;
    // Page index and stack slot differ: page 2 is slot 1, and anything else is slot 0.
    _pages->setCurrentIndex(_pageIndex == 2 && _assetList ? 1 : 0);
    _rebuildBar();
    _rebuildBottom();
    _rebuildFab();
}

void HomePageForMobile::_rebuildBody() {
    _bodyBuilt = true;
    while (_pages->count()) {
        QWidget* w = _pages->widget(0);
        // removeWidget() only detaches the page and moves the next one to position 0, so the loop
        // always takes the first and discards it separately.
        _pages->removeWidget(w);
        discardLater(w);
    }
    auto& r = HomeRoutes::instance();
    _billList = r.monthBillListForMobile(_pages);
    // The bill list has to be added first: slot 0 for bills and slot 1 for assets is what
    // rebuild() and _setCurrentPage() count on.
    _pages->addWidget(_billList);
    _assetList = nullptr;
    if (_assetOn) {
        BasePage* assets = r.assetList();
        _assetList = assets;
        _pages->addWidget(assets);
        assets->start();
    }
}

void HomePageForMobile::_rebuildBar() {
    auto& r = HomeRoutes::instance();
    const auto& t = themeProvider().current();
    AppBarOptions o;
    o.centerTitle = true;
    o.leading = homeBarButton(nullptr, HomeIcon::Drawer, tr("Open navigation menu"), [this] { _drawer->open(); },
                              QStringLiteral("homeDrawerButton"));
    o.onTap = [this] { _scrollToTop(); };
    if (_pageIndex == 2) {
        auto* title = new QLabel(S::of().asset_title());
        t.appBarTitleText.applyTo(title);
        o.titleWidget = title;
    } else {
        // The chooser writes the picked month to the shared homeTimeProvider(), not to this page;
        // the watch from onStart() brings it back into the bar.
        const auto [year, month] = homeYearMonth();
        o.titleWidget = r.monthChooser(nullptr, year, month, true,
                                       [](int y, int m) { home_page::homeTimeProvider().setMonthFilter(y, m); });
    }
    if (!DeviceUtils::isRefreshIndicatorEnabled()) {
        auto* refresh = new VLRefreshAppBarButton();
        refresh->setObjectName(QStringLiteral("homeRefreshButton"));
        refresh->setOnPressed([this, refresh] {
            refresh->startRefresh();
            // The list is picked at the moment of the press, so switching tabs during the refresh
            // does not change which list is refreshed.
            unawaited(_refreshByUser(this, _currentList()));
        });
        _refresh = refresh;
        o.actions << _refresh;
    }
    if (_pageIndex == 0) {
        o.actions << homeCalendarAction(this) << homeStatsAction(this);
    } else {
        // Hidden assets are offered only when signed in, while the add action below stays visible
        // and checks the login when clicked.
        if (AccountManager::isLogin()) {
            o.actions << homeBarButton(
                nullptr, HomeIcon::EyeOff, S::of().asset_title_hide(),
                [this] { gotoPage(this, HomeRoutes::instance().hideAssetList()); },
                QStringLiteral("homeHiddenAssetsAction"));
        }
        o.actions << homeBarButton(
            nullptr, HomeIcon::Add, S::of().asset_add(),
            [this] {
                if (AccountManager::checkLogin()) HomeRoutes::instance().chooseAssetAddType(this);
            },
            QStringLiteral("homeAddAssetAction"));
    }
    replaceHomeBar(_layout, _bar, new VLAppBar(QString(), o));
}

// The tab bar is recreated so that it marks the current _pageIndex. With the asset switch off the
// page has none.
void HomePageForMobile::_rebuildBottom() {
    if (_tabBar) {
        discardLater(_tabBar);
        _tabBar = nullptr;
    }
    _tabBar = nullptr;
    if (!_assetOn) return;
    _tabBar = HomeRoutes::instance().tabBar(this, _pageIndex, [this](int index) { _onTab(index); });
    _layout->addWidget(_tabBar);
}

// With the asset switch off, the button is missing only when signed out with an empty list; signed
// in, it shows even for an empty month. A list that does not implement IHomeListState casts to
// null and counts as empty.
void HomePageForMobile::_rebuildFab() {
    QList<QWidget*> buttons;
    auto* list = dynamic_cast<IHomeListState*>(_billList.data());
    // With the asset module the tab bar's centre button adds bills.
    const bool none = _assetOn || (!AccountManager::isLogin() && (!list || list->isEmpty()));
    if (!none) {
        buttons << buildAddBillFab(_fabs);
    }
    _fabs->setButtons(buttons);
    keepListClearOfButtons(_fabs, _billList);
}

void HomePageForMobile::_onTab(int index) {
    vibrate::vibrate_click();
    // Tapping the tab already shown scrolls its list up instead of rebuilding the bars.
    if (index == _pageIndex) {
        _scrollToTop();
        return;
    }
    _setCurrentPage(index);
}

// Body and add button are left alone, since neither depends on the page index.
void HomePageForMobile::_setCurrentPage(int index) {
    _pageIndex = index;
    _pages->setCurrentIndex(index == 2 && _assetList ? 1 : 0);
    _rebuildBar();
    _rebuildBottom();
}

QWidget* HomePageForMobile::_currentList() const { return _pageIndex == 2 ? _assetList : _billList; }

// The current list may be null; dynamic_cast then yields null as well and nothing happens.
void HomePageForMobile::_scrollToTop() {
    if (auto* list = dynamic_cast<IHomeListState*>(_currentList())) list->scrollToTop();
}

// Static with guarded pointers, because the page can be destroyed while the refresh is suspended.
// self is therefore tested again after the await, and _refresh is read only then, so it names the
// button of the bar standing at that time.
QCoro::Task<> HomePageForMobile::_refreshByUser(QPointer<HomePageForMobile> self, QPointer<QWidget> list) {
    // A page without a list state counts as refreshed.
    if (auto* state = dynamic_cast<IHomeListState*>(list.data())) co_await state->refreshByUser();
    if (self && self->_refresh) self->_refresh->stopRefresh();
}

// An unknown key leaves page null and opens nothing. Budgets open on the home month as it is at
// the time of the call.
void HomePageForMobile::_switchPage(const QString& key) {
    auto& r = HomeRoutes::instance();
    BasePage* page = nullptr;
    if (key == QLatin1String("baoxiao")) {
        page = r.bxManage(0);
    } else if (key == QLatin1String("budgets")) {
        const auto [y, m] = homeYearMonth();
        page = r.budgetManage(y, m);
    } else if (key == QLatin1String("search")) {
        page = r.search();
    } else if (key == QLatin1String("cards")) {
        page = r.cardManage();
    } else if (key == QLatin1String("install_repeat")) {
        page = r.repeatTaskTab(0);
    } else if (key == QLatin1String("settings")) {
        page = r.settings();
    }
    if (page) gotoPage(this, page);
}
