/*
 * Switches between two plan lists that share one app bar and one stack. Selecting a tab, from a
 * tap or at start, goes through _setCurrentPage, which has the list created on first use and put
 * in place of an empty holder. Each list gets a callback that stops the shared refresh button when
 * it reports being loaded. Lists are started when created, and those that exist are ended with the
 * page.
 */
#include "ui/cycle/RepeatTaskTabPage.h"

#include "core/ApiConfigs.h"
#include "generated/l10n.h"
#include "ui/book/widget/book_icons.h"
#include "ui/cycle/installment/list/InstallmentListPage.h"
#include "ui/cycle/repeattask/list/RepeatTaskListPage.h"
#include "ui/home/home_buttons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/switches.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/log_event_handler.h"
#include "utils/vibrate.h"

#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

// Only 1 selects the second tab; other values, such as -1 or 5, fall back to 0, so the index stays
// within the two pages.
RepeatTaskTabPage::RepeatTaskTabPage(int initialTab, QWidget* parent)
    : BasePage(parent), _initialTab(initialTab == 1 ? 1 : 0) {
    setObjectName(QStringLiteral("repeatTaskTabPage"));
    const S s = S::of();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    QPointer<RepeatTaskTabPage> self(this);
    _segments = new SwitchButton({s.installment_list_title(), s.repeattask_list_title()}, _initialTab,
                                 [self](int index) {
                                     if (self) self->_onSegmentTap(index);
                                 },
                                 this);
    _segments->setObjectName(QStringLiteral("planTabSegments"));
    AppBarOptions bar;
    bar.titleWidget = _segments;
    bar.centerTitle = true;
    bar.tapScrollToTop = true;
    // Without this branch _refresh stays null, which is why its users test it first.
    if (!DeviceUtils::isRefreshIndicatorEnabled()) {
        _refresh = new VLRefreshAppBarButton([self] {
            if (self) self->_onRefresh();
        }, this);
        _refresh->setObjectName(QStringLiteral("planTabRefresh"));
        bar.actions << _refresh;
    }
    QToolButton* help = homeBarButton(nullptr, HomeIcon::Add, s.common_help(), [self] {
        if (self) self->_openHelp();
    }, QStringLiteral("planTabHelp"));
    // Replaces the Add icon that the button was created with.
    help->setIcon(bookIcon(BookIcon::Help, theme().appBarIcons));
    bar.actions << help;
    col->addWidget(AppTheme::buildAppBar(this, s.repeattask_installment_title(), bar));

    _stack = new QStackedWidget(this);
    _stack->setObjectName(QStringLiteral("planTabPages"));
    // Empty holders give both tabs a stack index before either list exists.
    for (int i = 0; i < 2; ++i) _stack->addWidget(new QWidget(_stack));
    col->addWidget(_stack, 1);
}

// Null until the first tab has been shown, since the cast of a null pointer is null.
InstallmentListPage* RepeatTaskTabPage::installmentList() const {
    return qobject_cast<InstallmentListPage*>(_pages[0].data());
}

RepeatTaskListPage* RepeatTaskTabPage::repeatTaskList() const {
    return qobject_cast<RepeatTaskListPage*>(_pages[1].data());
}

VLRefreshAppBarButton* RepeatTaskTabPage::refreshButton() const { return _refresh; }

// The first list is created here and not in the constructor. Until then _current is -1, which
// matches no tab, so the first selection passes the equality check.
void RepeatTaskTabPage::onStart() { _setCurrentPage(_initialTab); }

void RepeatTaskTabPage::onEnd() {
    for (const auto& page : _pages) {
        // A tab that was never opened has no page to end.
        if (page) page->end();
    }
}

void RepeatTaskTabPage::_setCurrentPage(int index) {
    if (index == _current) return;
    // Set before the calls below, so a nested request for the same tab returns at the check above.
    _current = index;
    _segments->setSelectedIndex(index);
    _stack->setCurrentWidget(_ensureTab(index));
}

void RepeatTaskTabPage::_onSegmentTap(int index) {
    // Comes before the equality check, so tapping the tab already shown vibrates too.
    vibrate::vibrate_click();
    _setCurrentPage(index);
}

PlanListPageBase* RepeatTaskTabPage::_ensureTab(int index) {
    if (PlanListPageBase* existing = _pages[size_t(index)]) return existing;
    QPointer<RepeatTaskTabPage> self(this);
    auto loaded = [self] {
        if (self) self->_listLoaded();
    };
    PlanListPageBase* page = nullptr;
    if (index == 0) page = new InstallmentListPage(loaded, _stack);
    else page = new RepeatTaskListPage(loaded, _stack);
    QWidget* holder = _stack->widget(index);
    // Inserting first pushes the holder one place up, and removing it then closes the gap. For tab
    // 0, [holder 0, holder 1] becomes [page, holder 0, holder 1] and then [page, holder 1], so the
    // other tab keeps its index. removeWidget does not delete the holder, hence deleteLater.
    _stack->insertWidget(index, page);
    _stack->removeWidget(holder);
    holder->deleteLater();
    // Stored before start(), so that a lookup made while the page starts finds it instead of
    // creating a second one.
    _pages[size_t(index)] = page;
    page->start();
    return page;
}

void RepeatTaskTabPage::_listLoaded() {
    if (_refresh) _refresh->stopRefresh();
}

// Starts the button and the visible list only. The task is not awaited; the button is stopped
// through the list's loaded callback.
void RepeatTaskTabPage::_onRefresh() {
    if (_refresh) _refresh->startRefresh();
    if (PlanListPageBase* page = _pages[size_t(_current)]) unawaited(page->startRefresh());
}

void RepeatTaskTabPage::_openHelp() {
    const S s = S::of();
    if (_current == 0) {
        openWebPage(this, s.installment_list_title(), ApiConfigs::getInstallmentGuideUrl());
        unawaited(log_event_handler::logEvent(QStringLiteral("open_guide_install")));
    } else {
        openWebPage(this, s.repeattask_list_title(), ApiConfigs::getRepeatTaskGuideUrl());
        unawaited(log_event_handler::logEvent(QStringLiteral("open_guide_repeattask")));
    }
}
