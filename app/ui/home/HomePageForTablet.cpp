/*
 * Shows the month bill list under a month-choosing bar, with a floating add button. The list is
 * created once in the constructor and kept, while refreshChrome() replaces the bar and decides on
 * the button. It runs at start, on each home month change and on account events.
 */
#include "ui/home/HomePageForTablet.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/home_fab_room.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/home_state.h"
#include "ui/widget/VLAppBar.h"

#include <QVBoxLayout>

HomePageForTablet::HomePageForTablet(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("homePageForTablet"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _billList = HomeRoutes::instance().monthBillListForMobile(this);
    _layout->addWidget(_billList, 1);
    _fabs = new FloatingSlot(this, Qt::AlignHCenter);
}

BasePage::EventMap HomePageForTablet::initEventBus() {
    // The list follows the bill events itself; the chrome follows the login.
    auto chrome = [this](const EventPayload&) { refreshChrome(); };
    return {{QStringLiteral("account.change"), chrome}, {QStringLiteral("account.refresh"), chrome}};
}

void HomePageForTablet::onStart() {
    // Covers every source of a month change, including the chooser in this page's own bar, which
    // only writes to homeTimeProvider().
    _monthWatch = std::make_unique<NotifierWatch>(home_page::homeTimeProvider(), [this] { refreshChrome(); });
    refreshChrome();
}

// Needs _billList and _fabs from the constructor, and can be called repeatedly.
void HomePageForTablet::refreshChrome() {
    auto& r = HomeRoutes::instance();
    const auto [year, month] = homeYearMonth();
    AppBarOptions o;
    o.automaticallyImplyLeading = false;
    o.centerTitle = true;
    o.titleWidget = r.monthChooser(nullptr, year, month, true,
                                   [](int y, int m) { home_page::homeTimeProvider().setMonthFilter(y, m); });
    o.actions = {homeCalendarAction(this), homeStatsAction(this)};
    o.onTap = [this] {
        if (auto* list = dynamic_cast<IHomeListState*>(_billList.data())) list->scrollToTop();
    };
    replaceHomeBar(_layout, _bar, new VLAppBar(QString(), o));

    auto* list = dynamic_cast<IHomeListState*>(_billList.data());
    // Signed out, the button needs a list that reports bills; a list without IHomeListState counts
    // as empty. Signed in, it always shows.
    const bool noAdd = !AccountManager::isLogin() && (!list || list->isEmpty());
    QList<QWidget*> buttons;
    if (!noAdd) {
        buttons << buildAddBillFab(_fabs);
    }
    // An empty list is passed on too, so a button from an earlier call goes away after signing
    // out.
    _fabs->setButtons(buttons);
    keepListClearOfButtons(_fabs, _billList);
}
