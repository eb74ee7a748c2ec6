#include "ui/home/HomePageForTablet.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/HomeBar.h"
#include "ui/home/HomeRoutes.h"
#include "utils/vibrate.h"

#include <QVBoxLayout>

HomePageForTablet::HomePageForTablet(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("homePageForTablet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _bar = new HomeBar(this);
    _bar->setOnTap([this] {
        if (auto* list = dynamic_cast<IHomeListState*>(_billList.data())) list->scrollToTop();
    });
    auto openAtHomeMonth = [this](auto factory) {
        return [this, factory] {
            const auto [y, m] = HomeRoutes::instance().homeMonth();
            gotoPage(this, (HomeRoutes::instance().*factory)(y, m));
        };
    };
    _bar->setActions({
        HomeBar::iconButton(_bar, HomeIcon::Calendar, S::of().calendar_hub_title(),
                            openAtHomeMonth(&HomeRoutes::calendarHub), QStringLiteral("homeCalendarAction")),
        HomeBar::iconButton(_bar, HomeIcon::Stats, S::of().statistics_title(), openAtHomeMonth(&HomeRoutes::statPage),
                            QStringLiteral("homeStatsAction")),
    });
    layout->addWidget(_bar);
    _billList = HomeRoutes::instance().monthBillListForMobile(this);
    layout->addWidget(_billList, 1);
    _fabs = new FloatingSlot(this, Qt::AlignHCenter);
}

BasePage::EventMap HomePageForTablet::initEventBus() {
    // The list follows the bill events itself; the chrome follows the login.
    auto chrome = [this](const EventPayload&) { refreshChrome(); };
    return {{QStringLiteral("account.change"), chrome}, {QStringLiteral("account.refresh"), chrome}};
}

void HomePageForTablet::onStart() { refreshChrome(); }

void HomePageForTablet::refreshChrome() {
    auto& r = HomeRoutes::instance();
    const auto [year, month] = r.homeMonth();
    _bar->setTitle(r.monthChooser(_bar, year, month, true,
                                  [this](int y, int m) {
                                      HomeRoutes::instance().setHomeMonth(y, m);
                                      refreshChrome();
                                  }),
                   true);
    auto* list = dynamic_cast<IHomeListState*>(_billList.data());
    const bool noAdd = !AccountManager::isLogin() && (!list || list->isEmpty());
    QList<QWidget*> buttons;
    if (!noAdd) {
        auto* add = new HomeFab(HomeIcon::Add, S::of().add_bill(), _fabs);
        add->setObjectName(QStringLiteral("homeAddFab"));
        connect(add, &QToolButton::clicked, this, [add] {
            vibrate::vibrate_click();
            HomeRoutes::instance().openBillEditor(add, 0, std::nullopt);
        });
        buttons << add;
    }
    _fabs->setButtons(buttons);
}
