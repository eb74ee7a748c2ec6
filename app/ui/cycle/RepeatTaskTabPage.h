#pragma once

#include "ui/base/BasePage.h"

#include <QPointer>
#include <array>

class InstallmentListPage;
class PlanListPageBase;
class QStackedWidget;
class RepeatTaskListPage;
class SwitchButton;
class VLRefreshAppBarButton;

// The one entry to both kinds of plan: tab 0 the installment plans, tab 1
// the recurring bill tasks. A list is built when its tab is first shown and
// then kept with its state while the other tab shows.
class RepeatTaskTabPage : public BasePage {
    Q_OBJECT
public:
    explicit RepeatTaskTabPage(int initialTab = 0, QWidget* parent = nullptr);

    int currentTab() const { return _current; }
    InstallmentListPage* installmentList() const;
    RepeatTaskListPage* repeatTaskList() const;
    VLRefreshAppBarButton* refreshButton() const;

    void _setCurrentPage(int index);
    void _onSegmentTap(int index);
    void _onRefresh();
    void _openHelp();

protected:
    void onStart() override;
    void onEnd() override;

private:
    PlanListPageBase* _ensureTab(int index);
    void _listLoaded();

    int _initialTab;
    int _current = -1;
    SwitchButton* _segments = nullptr;
    QStackedWidget* _stack = nullptr;
    std::array<QPointer<PlanListPageBase>, 2> _pages;
    QPointer<VLRefreshAppBarButton> _refresh;
};
