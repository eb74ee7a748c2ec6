#pragma once

#include "ui/base/BasePage.h"
#include "ui/home/RangeBillListContract.h"
#include "ui/home/home_buttons.h"
#include "ui/widget/VLRefreshButton.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>

class HomePageData;
class QVBoxLayout;
class RangeBillListPresenterImpl;
class VLRefreshFloatingActionButton;

// The bills pane of desktop-wide windows: the current book in the bar with
// the statistics button and the search field, the month dashboards beside
// the desktop month list (while logged out the login tips, or once this
// device holds bills of its own the login hint over the month), and the add
// and refresh buttons at the bottom. It loads the home month through the month
// presenter and shares it with the controls beside it (HomePageData).
class HomePageForPC : public BasePage, public RangeBillListView {
    Q_OBJECT
public:
    explicit HomePageForPC(QWidget* parent = nullptr);

    QWidget* bar() const { return _bar; }
    QWidget* body() const { return _body; }
    VLRefreshFloatingActionButton* refreshFab() const { return _refreshFab; }
    FloatingSlot* floatingButtons() const { return _fabs; }
    // The date the add button presets: the home month, the day chosen in the
    // month list (day 1 without one, the month's last day at most) and the
    // time of now.
    QDateTime _presetBillTime() const;
    HomePageData& data() const { return *_data; }

    void onGetData(std::shared_ptr<MonthBillList> list, bool fromDB) override;

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    void _rebuild();
    void _rebuildFabs();
    // Whether the body shows the month (else the welcome card).
    bool _wantsMonth() const;
    void _onDataChanged();
    void _reload(bool force, bool isInit = false);
    void _scrollToTop();
    void _setRefreshBusy(bool busy);
    static QCoro::Task<> _autoRefresh(QPointer<HomePageForPC> self, bool force, bool isInit);

    QPointer<QWidget> _bar;
    QVBoxLayout* _layout;
    QPointer<QWidget> _body;
    QPointer<QWidget> _billList;
    QPointer<VLRefreshFloatingActionButton> _refreshFab;
    std::unique_ptr<NotifierWatch> _monthWatch;
    RangeBillListPresenterImpl* _presenter;
    std::shared_ptr<HomePageData> _data;
    std::unique_ptr<NotifierWatch> _dataWatch;
    FloatingSlot* _fabs;
    bool _bodyShowsMonth = false;
};
