/*
 * Shows the categories of one book in a spending and an income tab and starts the actions on them.
 * The outer page builds a tab when it is first shown and passes it a callback that drives the
 * refresh button. A tab draws what the presenter has loaded, then may ask the server and redraw.
 * Updates, reorders and deletions reach the tabs as event-bus messages, which make them load
 * again, while a level change reloads its own tab directly. Requests run as coroutines that can
 * outlive the tab, so they check a QPointer before touching it after a wait.
 */
#include "ui/category/CategoryManagePage.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/category/CateSortPage.h"
#include "ui/category/CategoryDeleteCheckPage.h"
#include "ui/category/CategoryRoutes.h"
#include "ui/category/CategorySubmitPage.h"
#include "ui/category/ChooseCategorySheetWidget.h"
#include "ui/category/category_bar.h"
#include "ui/category/category_rows.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/common/velmora_dialog.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/VLRefreshIndicator.h"
#include "ui/widget/buttons.h"
#include "ui/widget/switches.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/platform_utils.h"

#include "ui/base/OverlayHost.h"

#include <QDebug>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The chooser title of a level change or a move: 给"name"…
QString cateManageChooserTitle(const Category& category, const QString& tail) {
    return QStringLiteral("给\"") + category.name.value_or(QString()) + QStringLiteral("\"") + tail;
}

}  // namespace

CateManageSinglePage::CateManageSinglePage(qint64 type, Book book, OnRefreshing onRefreshing, QWidget* parent)
    : BasePage(parent), _type(type), _book(std::move(book)), _onRefreshing(std::move(onRefreshing)) {
    setObjectName(type == 1 ? QStringLiteral("categoryManageIncomeTab") : QStringLiteral("categoryManageSpendTab"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("categoryManageScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _content = new QWidget(_scroll);
    _rows = new QVBoxLayout(_content);
    _rows->setContentsMargins(12, 12, 12, 12);
    _rows->setSpacing(0);
    _scroll->setWidget(_content);
    // Not a coroutine itself: a lambda coroutine would lose this capture at
    // its first wait; the tab's own task checks its pointer instead.
    auto* refresh = new VLRefreshIndicator(_scroll, [self = QPointer<CateManageSinglePage>(this)]() -> QCoro::Task<> {
        // The caller needs a task to wait for even when the tab is gone. This inner lambda
        // captures nothing, so its coroutine loses nothing when the lambda itself is destroyed.
        if (!self) return []() -> QCoro::Task<> { co_return; }();
        return self->_onRefresh(true);
    }, this);
    col->addWidget(refresh, 1);
    _rebuild();
}

BasePage::EventMap CateManageSinglePage::initEventBus() {
    auto ofMyType = [this](const EventPayload& payload) {
        // The pointer form of any_cast gives null on a mismatch instead of throwing. The payload
        // must hold exactly an int: a qint64 with the same value is ignored.
        const auto* type = std::any_cast<int>(&payload);
        if (type && *type == _type) _loadData(false);
    };
    // Deletions carry a list of category id and type, which ofMyType would reject, so they reload
    // the tab whatever the type.
    return {
        {QStringLiteral("category.update"), ofMyType},
        {QStringLiteral("category.reorder"), ofMyType},
        {QStringLiteral("category.delete"), [this](const EventPayload&) { _loadData(false); }},
    };
}

void CateManageSinglePage::onStart() {
    QTimer::singleShot(250, this, [this] { _loadData(true); });
}

void CateManageSinglePage::forceRefresh() { unawaited(_onRefresh(true)); }

void CateManageSinglePage::_loadData(bool refreshAfter) {
    _cateList = _presenter.loadList(_book.bookId, _type);
    // Set even for an empty list, so that _rebuild replaces the loading placeholder with the empty
    // view.
    _loaded = true;
    _rebuild();
    // The refresh after loading is the program's own request.
    if (refreshAfter) unawaited(background_requests::sendQuietly([this] { return _onRefresh(_cateList.isEmpty()); }));
}

QCoro::Task<> CateManageSinglePage::_onRefresh(bool force) {
    // A shared book changes under other members' hands: ask every time.
    if (!force && _book.membercount < 2 && !_presenter.needRefresh(_book.bookId, _type)) co_return;
    QPointer<CateManageSinglePage> self(this);
    const OnRefreshing report = _onRefreshing;
    if (report) report(true);
    // A presenter of the coroutine's own stays alive through the wait, whereas the member
    // _presenter would go with the tab.
    const ManagePresenter presenter;
    const auto lists = co_await presenter.refresh(_book.bookId, _type);
    // The callback points back into the page that owns the tabs, so it must not be called once the
    // tab is gone.
    if (!self) co_return;
    const QList<Category>& list = _type == 0 ? lists.first : lists.second;
    if (!list.isEmpty()) {
        _cateList = list;
        _rebuild();
    }
    if (_onRefreshing) _onRefreshing(false);
}

// Draws one of three states: the placeholder before the first load, the empty view, or one row per
// category. Expansion is looked up by id in _expanded, so open categories stay open when a new
// list replaces the old.
void CateManageSinglePage::_rebuild() {
    discardLayoutWidgets(_rows);
    if (!_loaded) {
        auto* placeholder = new LazyLoadEmptyPage(std::nullopt, false, std::nullopt, _content);
        placeholder->setObjectName(QStringLiteral("categoryManageLoading"));
        _rows->addWidget(placeholder, 1);
        return;
    }
    if (_cateList.isEmpty()) {
        QWidget* empty = buildDefaultEmpty(_content);
        empty->setObjectName(QStringLiteral("categoryManageEmpty"));
        _rows->addWidget(empty);
    }
    for (qsizetype i = 0; i < _cateList.size(); ++i) {
        const Category& c = _cateList[i];
        category_item::ManageRowPlace place;
        // Of three rows, the first gets isFirst, the second topDivider and the third isLast. With
        // two rows the second gets both topDivider and isLast, and a lone row is first and last at
        // once.
        place.isFirst = i == 0;
        place.isLast = i == _cateList.size() - 1;
        place.topDivider = i == 1;
        _rows->addWidget(category_item::buildCategoryItemForManage(
            _content, c, _expanded.contains(c.id.value_or(-1)), [this](const Category& t) { _onClickParentItem(t); },
            [this](const Category& t) { _onParentOption(t); },
            [this](const Category& p, const Category& child) { _onSubOption(p, child); }, place));
    }
    _rows->addStretch(1);
}

void CateManageSinglePage::_onClickParentItem(const Category& category) {
    const qint64 id = category.id.value_or(-1);
    // remove tells whether the id was there: an open category closes, a closed one has its id
    // added. Categories without an id would share the entry -1.
    if (!_expanded.remove(id)) _expanded.insert(id);
    _rebuild();
}

void CateManageSinglePage::_onParentOption(const Category& category) {
    const S s = S::of();
    // The actions keep copies of the category, because a refresh may replace _cateList while the
    // dialog is open.
    std::vector<SimpleDialogOption> options{
        {s.common_edit(), [this, category] { gotoPage(this, CategoryRoutes::instance().categorySubmit(category)); }},
        {s.common_sort(), [this] { _openSort(std::nullopt); }},
        {s.common_delete(), [this, category] { beforeDeleteCheck(category); }},
        {s.category_move_to_level2(), [this, category] { _changeLevel(category); }},
        {s.category_option_stat(),
         [this, category] { gotoPage(this, CategoryRoutes::instance().categoryStat(category)); }},
    };
    showSimpleOptionDialog(this, category.name.value_or(QString()), options);
}

void CateManageSinglePage::_onSubOption(const Category& parent, const Category& child) {
    const S s = S::of();
    std::vector<SimpleDialogOption> options;
    // One child has nothing to be sorted against. The parent is passed along so that the sort page
    // orders its children, not the top level.
    if (parent.getSubListCount() >= 2) options.push_back({s.common_sort(), [this, parent] { _openSort(parent); }});
    options.push_back(
        {s.common_edit(), [this, child] { gotoPage(this, CategoryRoutes::instance().categorySubmit(child)); }});
    options.push_back({s.common_delete(), [this, child] { beforeDeleteCheck(child); }});
    options.push_back({s.category_move_to_level1(), [this, child] { _changeLevel(child); }});
    options.push_back({s.category_move_to_other_parent(), [this, child] { _moveSubCategory(child); }});
    options.push_back(
        {s.category_option_stat(), [this, child] { gotoPage(this, CategoryRoutes::instance().categoryStat(child)); }});
    showSimpleOptionDialog(this, child.name.value_or(QString()), options);
}

void CateManageSinglePage::_openSort(std::optional<Category> parent) {
    gotoPage(this, new CateSortPage(_book.bookId, _type, std::move(parent)));
}

// A top-level category goes under a chosen parent, a child goes up to the top level; a category
// that fits neither test is left alone without a message.
void CateManageSinglePage::_changeLevel(const Category& category) {
    if (category.isParent()) {
        if (category.getSubListCount() > 0) {
            functions::toast(QStringLiteral("此分类下有二级分类，所以不能直接变更为二级分类"));
            return;
        }
        ChooseCategorySheetWidget::Options options;
        // Offering the category as its own parent would only earn a refusal.
        options.excludeIds = {category.id.value_or(-1)};
        auto sheet = std::make_shared<QPointer<OverlayRoute>>();
        *sheet = ChooseCategorySheetWidget::show(
            this, cateManageChooserTitle(category, QStringLiteral("选择一个一级分类")), category.bookId.value_or(-1),
            1, category.type,
            [self = QPointer<CateManageSinglePage>(this), category, sheet](const Category& chosen,
                                                                            const std::optional<Book>&) {
                if (*sheet) (*sheet)->close();
                if (!self) return;
                unawaited(self->_doChangeLevel(category, chosen.id.value_or(-1), false));
            },
            options);
        return;
    }
    if (category.level == 2 && category.parentid.value_or(-1) > 0) {
        platform_utils::DialogReactOptions o;
        // The dialog may outlast the tab, hence the QPointer. The parent id -1 stands for no
        // parent, which makes the category top-level.
        o.confirmCallback = [self = QPointer<CateManageSinglePage>(this), category] {
            if (self) unawaited(self->_doChangeLevel(category, -1, false));
        };
        platform_utils::showDialogReact(this, S::of().common_tips(), S::of().category_move_to_level1_msg(), o);
    }
}

void CateManageSinglePage::_moveSubCategory(const Category& child) {
    ChooseCategorySheetWidget::Options options;
    // The present parent is left out, since moving there would change nothing.
    options.excludeIds = {child.parentid.value_or(-1)};
    auto sheet = std::make_shared<QPointer<OverlayRoute>>();
    *sheet = ChooseCategorySheetWidget::show(
        this, cateManageChooserTitle(child, QStringLiteral("选择新的一级分类")), child.bookId.value_or(-1), 1,
        child.type,
        [self = QPointer<CateManageSinglePage>(this), child, sheet](const Category& chosen,
                                                                     const std::optional<Book>&) {
            if (*sheet) (*sheet)->close();
            if (!self) return;
            // The true tells the presenter that the category stays a child and just changes its
            // parent; _changeLevel passes false.
            unawaited(self->_doChangeLevel(child, chosen.id.value_or(-1), true));
        },
        options);
}

// The category is taken by value: the coroutine's frame then holds its own copy, while the
// callback that started it may be destroyed during the wait. Examples of the arguments are -1 with
// false for a child going to the top level, and 12 with true for a child moving to parent 12.
QCoro::Task<> CateManageSinglePage::_doChangeLevel(Category category, qint64 newParentId, bool move) {
    QPointer<CateManageSinglePage> self(this);
    QPointer<OverlayRoute> loading = showLoadingDialog(this, true);
    const ManagePresenter presenter;
    const bool changed = co_await presenter.changeLevel(category, newParentId, move);
    // A tap may have closed it already; closing twice does nothing.
    if (loading) loading->close();
    if (changed && self) self->_loadData(false);
}

void CateManageSinglePage::beforeDeleteCheck(const Category& category) {
    if (category.isParent() && category.getSubListCount() > 0) {
        functions::toast(QStringLiteral("此分类下有二级分类，所以不能删除"));
        return;
    }
    // A missing editable counts as 1 and may be deleted; a value of 0 is refused as a default
    // category.
    if (category.editable.value_or(1) != 1) {
        functions::toast(QStringLiteral("抱歉，这是默认分类，不能删除"));
        return;
    }
    platform_utils::DialogReactOptions o;
    o.themeColor = theme().errorColor;
    o.cancelIsDefault = true;
    o.confirmCallback = [self = QPointer<CateManageSinglePage>(this), category] {
        if (self) unawaited(self->_doDeleteCheck(category));
    };
    platform_utils::showDialogReact(this, S::of().common_delete(), S::of().category_delete_msg(), o);
}

QCoro::Task<> CateManageSinglePage::_doDeleteCheck(Category category) {
    QPointer<CateManageSinglePage> self(this);
    QPointer<OverlayRoute> loading = showLoadingDialog(this, true);
    const ManagePresenter presenter;
    // Claimed before the wait, so that the answer is tied to the user who asked and not to whoever
    // is signed in when it arrives.
    const answer_store::Claim claim = answer_store::claimUser(AccountManager::userId());
    const auto check = co_await presenter.deleteCheck(category.id.value_or(-1));
    if (loading) loading->close();
    // Counted for a user who has left: whoever signed in since is neither
    // told nor made to delete it.
    if (!answer_store::holdsOrStaysSignedOut(claim)) co_return;
    if (!check) {
        functions::toast(S::of().common_error_failed());
        co_return;
    }
    if (!self) co_return;
    // With no bills on either count nothing needs a new home and the category is deleted at once.
    // Counts of 0 and 2 already lead to the page that asks for a replacement.
    if (check->count < 1 && check->other < 1) {
        co_await self->_doDelete(category);
        co_return;
    }
    gotoPage(self, new CategoryDeleteCheckPage(category, *check));
}

QCoro::Task<> CateManageSinglePage::_doDelete(Category category) {
    QPointer<OverlayRoute> loading = showLoadingDialog(this, true);
    const ManagePresenter presenter;
    // Deletes without a replacement category, which -1 stands for. Nothing of the tab is touched
    // after the wait, so no QPointer is kept; the tab reloads through its own category.delete
    // handler.
    const bool deleted = co_await presenter.delete_(category, -1);
    if (loading) loading->close();
    if (deleted)
        EventBus::eventBus().sendEvent(QStringLiteral("category.delete"),
                                       QList<qint64>{category.id.value_or(-1), category.type});
}

// An initTab other than 1 becomes 0, so 5 opens spending. The asked tab is kept in _initTab and
// opened by onStart.
CategoryManagePage::CategoryManagePage(int initTab, Book book, QWidget* parent)
    : BasePage(parent), _initTab(initTab == 1 ? 1 : 0), _book(std::move(book)) {
    setObjectName(QStringLiteral("categoryManagePage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const S s = S::of();
    _segments = new SwitchButton({s.spend(), s.income()}, _currentTab, [this](int index) { _onPageChange(index); },
                                 this);
    _segments->setObjectName(QStringLiteral("categoryManageSegments"));
    AppBarOptions bar;
    bar.titleWidget = _segments;
    bar.centerTitle = true;
    if (DeviceUtils::isPCDevice()) {
        _refresh = new VLRefreshAppBarButton([this] {
            // The shown tab is looked up at each press, as a tab is null until _ensureTab has
            // built it.
            if (CateManageSinglePage* shown = _tabs.at(size_t(_currentTab))) shown->forceRefresh();
        }, this);
        _refresh->setObjectName(QStringLiteral("categoryManageRefresh"));
        bar.actions << _refresh;
    }
    auto* help = new CategoryBarButton(CategoryBarButton::Glyph::Help, s.common_help(), [this] { _showGuide(); }, this);
    help->setObjectName(QStringLiteral("categoryManageHelp"));
    bar.actions << help;
    col->addWidget(AppTheme::buildAppBar(this, s.category_manage(), bar));

    _stack = new QStackedWidget(this);
    _stack->setObjectName(QStringLiteral("categoryManagePages"));
    // Empty widgets hold positions 0 and 1 until _ensureTab swaps in the real tab, so a tab's
    // stack index equals its type.
    for (int i = 0; i < 2; ++i) _stack->addWidget(new QWidget(_stack));
    col->addWidget(_stack, 1);

    auto* addRow = new QHBoxLayout();
    addRow->setContentsMargins(16, 8, 16, 16);
    auto* add = new VLButtonCommon(s.category_title_add(),
                                   new KitIconWidget(KitIconKind::Add, 18, theme().scheme.onSecondary, nullptr),
                                   [this] { _addCategory(); }, this);
    add->setObjectName(QStringLiteral("categoryManageAdd"));
    addRow->addWidget(add);
    col->addLayout(addRow);
}

void CategoryManagePage::onStart() {
    _stack->setCurrentWidget(_ensureTab(0));
    // The screen opens on spending and reaches the asked tab a frame later.
    if (_initTab != 0) QTimer::singleShot(0, this, [this] { _onPageChange(_initTab); });
}

// The tabs were started by hand in _ensureTab, so they are ended by hand too; a tab that was not
// opened is null.
void CategoryManagePage::onEnd() {
    for (const auto& tab : _tabs)
        if (tab) tab->end();
}

void CategoryManagePage::_onPageChange(int index) {
    if (index == _currentTab) return;
    // Set before the switch is moved: should that call back into this method, the test above ends
    // it at once.
    _currentTab = index;
    _segments->setSelectedIndex(index);
    _stack->setCurrentWidget(_ensureTab(index));
}

CateManageSinglePage* CategoryManagePage::_ensureTab(int index) {
    if (CateManageSinglePage* existing = _tabs.at(size_t(index))) return existing;
    auto* tab = new CateManageSinglePage(index, _book, [this](bool refreshing) {
        if (_refresh) _refresh->updateRefreshState(refreshing);
    }, _stack);
    QWidget* holder = _stack->widget(index);
    // Inserting at index 0 turns holder 0, holder 1 into tab, holder 0, holder 1; taking holder 0
    // out then restores the positions. removeWidget does not delete, so the holder is freed
    // separately.
    _stack->insertWidget(index, tab);
    _stack->removeWidget(holder);
    holder->deleteLater();
    _tabs[size_t(index)] = tab;
    tab->start();
    return tab;
}

void CategoryManagePage::_addCategory() {
    CategorySubmitPage::Args args;
    args.bookId = _book.bookId;
    // The new category gets the type of the tab on show.
    args.type = _currentTab == 1 ? 1 : 0;
    gotoPage(this, new CategorySubmitPage(args));
}

void CategoryManagePage::_showGuide() {
    const S s = S::of();
    const QStringList rows{s.category_mange_guide1(), s.category_mange_guide2(), s.category_mange_guide3()};
    SimpleOptionListSheet::Options extra;
    extra.hints = QStringList{s.category_mange_guide1_hint(), s.category_mange_guide2_hint(),
                              s.category_mange_guide3_hint()};
    showSheet(this, [rows, extra](QWidget* parent) -> QWidget* {
        auto* sheet = new SimpleOptionListSheet(rows, S::of().common_guide_title(), {}, extra, parent);
        sheet->setObjectName(QStringLiteral("categoryManageGuide"));
        return sheet;
    });
}
