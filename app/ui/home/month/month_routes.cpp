/*
 * Fills the home factories with functions that create the widgets of the month screens. The phone
 * list comes with a source that wraps the bill list presenter: the list asks the source to
 * refresh, the presenter answers through onGetData, and the source hands the result back to the
 * list. The desktop list gets a coroutine that forwards to whatever refresh route is set.
 */
#include "ui/home/month/month_routes.h"

#include "ui/home/HomeRoutes.h"
#include "ui/home/RangeBillListPresenterImpl.h"
#include "ui/home/month/MainBillListForMobile.h"
#include "ui/home/month/MainBillListForPC.h"
#include "ui/home/month/home_controls.h"

namespace home_month {

namespace {

// The home list presenter behind the phone list: local copy first, then the
// server when the month is stale.
class PresenterSource : public MonthListSource, public RangeBillListView {
public:
    // _anchor is declared before _presenter and so is already constructed when the presenter
    // receives it; keep that order.
    explicit PresenterSource(IMonthListView* view) : _view(view), _presenter(new RangeBillListPresenterImpl(this, &_anchor)) {}
    QCoro::Task<> startRefresh(const DateFilter& month, bool force, bool isInitRefresh) override {
        co_await _presenter->startRefresh(month, force, isInitRefresh);
    }
    void refreshWidget(const DateFilter& month) override { RangeBillListPresenterImpl::refreshWidget(month); }
    void onGetData(std::shared_ptr<MonthBillList> list, bool fromDB) override {
        // The view gets its own copy of the list, or nullopt when there is none.
        _view->onGetData(list ? std::optional<MonthBillList>(*list) : std::nullopt, fromDB);
    }

private:
    IMonthListView* _view;
    QObject _anchor;  // the presenter lives and dies with this source
    RangeBillListPresenterImpl* _presenter;
};

QCoro::Task<> refreshDesktopMonth() {
    // Read anew at each refresh, so the route may be set after the list is created. The local copy
    // keeps the function alive while the coroutine is suspended; without a route the refresh ends
    // at once.
    auto refresh = HomeRoutes::instance().refreshDesktopMonth;
    if (refresh) co_await refresh(true, false);
}

}  // namespace

void installRoutes(HomeRoutes& r) {
    r.monthBillListForMobile = [](QWidget* parent) {
        return monthPartOfLedger(parent, [](QWidget* p) -> QWidget* {
            auto* list = new MainBillListForMobile(p, [](IMonthListView* view) -> std::unique_ptr<MonthListSource> {
                return std::make_unique<PresenterSource>(view);
            });
            list->start();
            return list;
        });
    };
    r.monthBillListForPC = [](QWidget* parent) {
        return monthPartOfLedger(parent, [](QWidget* p) -> QWidget* { return new MainBillListForPC(refreshDesktopMonth, p); });
    };
    r.bookEntryForPC = [](QWidget* parent) -> QWidget* {
        auto* entry = new BookEntryForPC(parent);
        entry->start();
        return entry;
    };
    r.monthChooser = [](QWidget* parent, int y, int m, bool rangeEntry,
                        std::function<void(int, int)> onChosen) -> QWidget* {
        // The chooser reports the old and the new filter, but this route passes on only the new
        // year and month.
        return new AppBarChoseMonthWidget(
            [onChosen](const DateFilter&, const DateFilter& picked) {
                if (onChosen) onChosen(picked.year, picked.month);
            },
            y, m, {.showRangeConfig = rangeEntry}, parent);
    };
    r.tabBar = [](QWidget* parent, int current, std::function<void(int)> onTab) -> QWidget* {
        return new HomePageTabBar(current, std::move(onTab), parent);
    };
}

}  // namespace home_month
