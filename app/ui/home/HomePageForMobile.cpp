#include "ui/home/HomePageForMobile.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/HomeBar.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/MainLeftSide.h"
#include "ui/theme/ThemeManager.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/vibrate.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kDrawerWidth = 304;
}

HomeDrawer::HomeDrawer(MainLeftSide* column, QWidget* host) : QWidget(host), _column(column) {
    setObjectName(QStringLiteral("homeDrawer"));
    column->setParent(this);
    host->installEventFilter(this);
    hide();
}

void HomeDrawer::open() {
    _place();
    show();
    raise();
}

void HomeDrawer::close() { hide(); }

bool HomeDrawer::eventFilter(QObject* watched, QEvent* e) {
    if (watched == parentWidget() && e->type() == QEvent::Resize) _place();
    return QWidget::eventFilter(watched, e);
}

void HomeDrawer::_place() {
    QWidget* host = parentWidget();
    setGeometry(host->rect());
    // Room is left on the right to close the drawer by clicking the scrim.
    _column->setGeometry(0, 0, qMin(kDrawerWidth, qMax(0, width() - 56)), height());
}

void HomeDrawer::mousePressEvent(QMouseEvent* e) {
    if (!_column->geometry().contains(e->position().toPoint())) close();
    e->accept();
}

void HomeDrawer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 138));
}

HomePageForMobile::HomePageForMobile(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("homePageForMobile"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _bar = new HomeBar(this);
    _bar->setOnTap([this] { _scrollToTop(); });
    auto* drawerButton = HomeBar::iconButton(
        _bar, HomeIcon::Drawer, tr("Open navigation menu"), [this] { _drawer->open(); },
        QStringLiteral("homeDrawerButton"));
    _bar->setLeading(drawerButton);
    _layout->addWidget(_bar);
    _pages = new QStackedWidget(this);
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
    rebuild();
}

void HomePageForMobile::rebuild() {
    const bool assetOn = HomeRoutes::instance().assetSwitch();
    if (!_bodyBuilt || assetOn != _assetOn) {
        _assetOn = assetOn;
        _rebuildBody();
    }
    if (!_assetOn && _pageIndex == 2) _pageIndex = 0;
    _pages->setCurrentIndex(_pageIndex == 2 && _assetList ? 1 : 0);
    _rebuildBar();
    _rebuildBottom();
    _rebuildFab();
}

void HomePageForMobile::_rebuildBody() {
    _bodyBuilt = true;
    while (_pages->count()) {
        QWidget* w = _pages->widget(0);
        _pages->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    auto& r = HomeRoutes::instance();
    _billList = r.monthBillListForMobile(_pages);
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
    if (_pageIndex == 2) {
        auto* title = new QLabel(S::of().asset_title(), _bar);
        title->setObjectName(QStringLiteral("homeAssetTitle"));
        t.appBarTitleText.withoutColor().applyTo(title);
        _bar->setTitle(title, true);
    } else {
        const auto [year, month] = r.homeMonth();
        _bar->setTitle(r.monthChooser(_bar, year, month, true,
                                      [this](int y, int m) {
                                          HomeRoutes::instance().setHomeMonth(y, m);
                                          _rebuildBar();
                                      }),
                       true);
    }
    QList<QWidget*> actions;
    if (!DeviceUtils::isRefreshIndicatorEnabled()) {
        _refresh = new HomeRefreshButton(_bar);
        connect(_refresh, &HomeRefreshButton::refreshRequested, this,
                [this] { unawaited(_refreshByUser(this, _currentList())); });
        actions << _refresh;
    }
    auto openAtHomeMonth = [this](auto factory) {
        return [this, factory] {
            const auto [y, m] = HomeRoutes::instance().homeMonth();
            gotoPage(this, (HomeRoutes::instance().*factory)(y, m));
        };
    };
    if (_pageIndex == 0) {
        actions << HomeBar::iconButton(_bar, HomeIcon::Calendar, S::of().calendar_hub_title(),
                                       openAtHomeMonth(&HomeRoutes::calendarHub), QStringLiteral("homeCalendarAction"));
        actions << HomeBar::iconButton(_bar, HomeIcon::Stats, S::of().statistics_title(),
                                       openAtHomeMonth(&HomeRoutes::statPage), QStringLiteral("homeStatsAction"));
    } else {
        if (AccountManager::isLogin()) {
            actions << HomeBar::iconButton(
                _bar, HomeIcon::EyeOff, S::of().asset_title_hide(),
                [this] { gotoPage(this, HomeRoutes::instance().hideAssetList()); },
                QStringLiteral("homeHiddenAssetsAction"));
        }
        actions << HomeBar::iconButton(
            _bar, HomeIcon::Add, S::of().asset_add(),
            [this] {
                if (AccountManager::checkLogin()) HomeRoutes::instance().chooseAssetAddType(this);
            },
            QStringLiteral("homeAddAssetAction"));
    }
    _bar->setActions(actions);
}

void HomePageForMobile::_rebuildBottom() {
    if (_tabBar) {
        _tabBar->hide();
        _tabBar->deleteLater();
    }
    _tabBar = nullptr;
    if (!_assetOn) return;
    _tabBar = HomeRoutes::instance().tabBar(this, _pageIndex, [this](int index) { _onTab(index); });
    _layout->addWidget(_tabBar);
}

void HomePageForMobile::_rebuildFab() {
    QList<QWidget*> buttons;
    auto* list = dynamic_cast<IHomeListState*>(_billList.data());
    // With the asset module the tab bar's centre button adds bills.
    const bool none = _assetOn || (!AccountManager::isLogin() && (!list || list->isEmpty()));
    if (!none) {
        auto* add = new HomeFab(HomeIcon::Add, S::of().add_bill(), _fabs);
        add->setObjectName(QStringLiteral("homeAddFab"));
        add->setAccessibleName(S::of().a11y_add_bill_btn());
        connect(add, &QToolButton::clicked, this, [add] {
            vibrate::vibrate_click();
            HomeRoutes::instance().openBillEditor(add, 0, std::nullopt);
        });
        buttons << add;
    }
    _fabs->setButtons(buttons);
}

void HomePageForMobile::_onTab(int index) {
    vibrate::vibrate_click();
    if (index == _pageIndex) {
        _scrollToTop();
        return;
    }
    _setCurrentPage(index);
}

void HomePageForMobile::_setCurrentPage(int index) {
    _pageIndex = index;
    _pages->setCurrentIndex(index == 2 && _assetList ? 1 : 0);
    _rebuildBar();
    _rebuildBottom();
}

QWidget* HomePageForMobile::_currentList() const { return _pageIndex == 2 ? _assetList : _billList; }

void HomePageForMobile::_scrollToTop() {
    if (auto* list = dynamic_cast<IHomeListState*>(_currentList())) list->scrollToTop();
}

QCoro::Task<> HomePageForMobile::_refreshByUser(QPointer<HomePageForMobile> self, QPointer<QWidget> list) {
    // A page without a list state counts as refreshed.
    if (auto* state = dynamic_cast<IHomeListState*>(list.data())) co_await state->refreshByUser();
    if (self && self->_refresh) self->_refresh->setBusy(false);
}

void HomePageForMobile::_switchPage(const QString& key) {
    auto& r = HomeRoutes::instance();
    BasePage* page = nullptr;
    if (key == QLatin1String("baoxiao")) {
        page = r.bxManage(0);
    } else if (key == QLatin1String("budgets")) {
        const auto [y, m] = r.homeMonth();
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
