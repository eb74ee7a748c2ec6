/*
 * Builds a screen of two tabs whose lists are made on demand: the page stack starts with two blank
 * holders, and the first switch to a tab swaps its holder for a real list and starts it. The start
 * of the page and a tap on a segment both lead to switchTo, which keeps the segments, the current
 * index and the stack in step. The app bar's tap and the refresh button look up the current list
 * at the moment they are pressed.
 */
#include "ui/baoxiao/BxManagePage.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "ui/baoxiao/BxSinglePage.h"
#include "ui/theme/AppTheme.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/switches.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"

#include <QStackedWidget>
#include <QVBoxLayout>

// Any index but 1 becomes 0, so _initIndex is a valid position in _pages.
BxManagePage::BxManagePage(int initIndex, QWidget* parent)
    : BasePage(parent), _initIndex(initIndex == 1 ? 1 : 0) {
    setObjectName(QStringLiteral("bxManagePage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    _segments = new SwitchButton({S::of().baoxiao_not(), S::of().baoxiao_ed()}, _currentIndex,
                                 [this](int index) { _onPageChange(index); }, this);
    _segments->setObjectName(QStringLiteral("bxSegments"));
    AppBarOptions bar;
    bar.titleWidget = _segments;
    bar.centerTitle = true;
    bar.onTap = [this] {
        if (BxSinglePage* shown = _pages.at(_currentIndex)) shown->scrollToTop();
    };
    if (AccountManager::isLogin() && DeviceUtils::isPCDevice()) {
        _refresh = new VLRefreshAppBarButton([this] {
            if (BxSinglePage* shown = _pages.at(_currentIndex)) unawaited(shown->doForceRefresh());
        }, this);
        _refresh->setObjectName(QStringLiteral("bxRefresh"));
        bar.actions << _refresh;
    }
    col->addWidget(AppTheme::buildAppBar(this, S::of().baoxiao_title(), bar));

    _stack = new QStackedWidget(this);
    _stack->setObjectName(QStringLiteral("bxPages"));
    // The holders make stack positions equal tab indexes from the start, so tab 1 can be opened
    // first and still land at position 1.
    for (int i = 0; i < 2; ++i) _stack->addWidget(new QWidget(_stack));
    col->addWidget(_stack, 1);
}

void BxManagePage::onStart() { switchTo(_initIndex); }

void BxManagePage::onEnd() {
    // A tab that was never shown has no list to end.
    for (const auto& page : _pages) {
        if (page) page->end();
    }
}

void BxManagePage::switchTo(int index) {
    _segments->setSelectedIndex(index);
    _currentIndex = index;
    _stack->setCurrentWidget(_ensureTab(index));
}

void BxManagePage::_onPageChange(int index) {
    if (index == _currentIndex) return;
    switchTo(index);
}

BxSinglePage* BxManagePage::_ensureTab(int index) {
    if (BxSinglePage* existing = _pages.at(index)) return existing;
    auto* page = new BxSinglePage(index == 1, [this](bool refreshing) { _onRefreshStateChanged(refreshing); }, _stack);
    QWidget* holder = _stack->widget(index);
    // The list pushes its holder to index + 1, and the holder is then removed by pointer, so the
    // other tab keeps its position.
    _stack->insertWidget(index, page);
    _stack->removeWidget(holder);
    holder->deleteLater();
    _pages[index] = page;
    page->start();
    return page;
}

void BxManagePage::_onRefreshStateChanged(bool refreshing) {
    // Either list's report: a refresh started on one list still stops the
    // spinner when the user has switched lists before the answer came.
    if (_refresh) _refresh->updateRefreshState(refreshing);
}
