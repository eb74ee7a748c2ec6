#pragma once

#include "ui/base/BasePage.h"
#include "ui/home/home_buttons.h"
#include "ui/widget/VLRefreshButton.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>

class QVBoxLayout;
class VLRefreshFloatingActionButton;

// The bills pane of desktop-wide windows: the current book in the bar with
// the statistics button and the search field, the month dashboards beside
// the desktop month list (the login tips while logged out), and the add and
// refresh buttons at the bottom.
class HomePageForPC : public BasePage {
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

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    void _rebuild();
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
    FloatingSlot* _fabs;
};
