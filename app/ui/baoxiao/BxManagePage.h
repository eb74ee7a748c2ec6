#pragma once

#include "ui/base/BasePage.h"
#include "ui/baoxiao/BxSinglePage.h"
#include "ui/widget/VLRefreshButton.h"

#include <QPointer>
#include <array>

class QStackedWidget;
class SwitchButton;

// The reimbursement screen: the current book's reimbursable bills in two
// lists, not yet reimbursed (tab 0) and reimbursed (tab 1), switched by the
// segments in the top bar. A list is made the first time its tab shows and
// then kept.
class BxManagePage : public BasePage {
    Q_OBJECT
public:
    explicit BxManagePage(int initIndex = 0, QWidget* parent = nullptr);

    int currentIndex() const { return _currentIndex; }
    // The list of a tab, or none before the tab was first shown.
    BxSinglePage* tab(int index) const { return _pages.at(index); }
    SwitchButton* segments() const { return _segments; }
    // Shown to a logged-in user on desktops.
    VLRefreshAppBarButton* refreshButton() const { return _refresh; }

    void switchTo(int index);

protected:
    void onStart() override;
    void onEnd() override;

private:
    void _onPageChange(int index);
    BxSinglePage* _ensureTab(int index);
    void _onRefreshStateChanged(bool refreshing);

    const int _initIndex;
    int _currentIndex = 0;
    SwitchButton* _segments = nullptr;
    QPointer<VLRefreshAppBarButton> _refresh;
    QStackedWidget* _stack = nullptr;
    std::array<QPointer<BxSinglePage>, 2> _pages;
};
