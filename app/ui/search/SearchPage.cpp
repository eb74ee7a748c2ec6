/*
 * Runs the search screen, from the keyword and the filters to the list of results. A new keyword,
 * a reported filter or an edited or deleted bill starts a local search; the server is asked after
 * a tap on its line or on load more, or when a server list is scrolled to its end. Both ways go
 * through the presenter, whose answers come back through the view methods, change _results and end
 * in _renderResults(). Two flags say which panel is open, and _animatePanels() brings panels,
 * dimming and buttons in line with them, so it must follow every change of the flags.
 */
#include "ui/search/SearchPage.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/drawing.h"
#include "ui/search/DateFilterPanel.h"
#include "ui/search/FilterPanelControls.h"
#include "ui/search/MoreFilterPanel.h"
#include "ui/common/BillListView.h"
#include "ui/search/SearchPresenterImpl.h"
#include "ui/search/SearchSummaryWidget.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

// The dimmed layer over the list while a panel is open: black at 20 % that
// fades in and out; it lets touches through while no panel is open.
class DimArea : public TapArea {
public:
    explicit DimArea(QWidget* parent) : TapArea(parent) {
        setObjectName(QStringLiteral("searchOutsideArea"));
        _fade.setDuration(250);
        connect(&_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            _level = v.toReal();
            update();
        });
        // Lets touches through from the start; the fade runs from 0 to 0 and shows nothing.
        setDimmed(false);
    }
    void setDimmed(bool dimmed) {
        _dimmed = dimmed;
        // Touches follow the flag at once and not the fade, so the list can be used while the
        // dimming is still fading out.
        setAttribute(Qt::WA_TransparentForMouseEvents, !dimmed);
        _fade.stop();
        // Starts from the level reached so far. Closing halfway through the fade-in goes from 0.5
        // to 0 without a jump.
        _fade.setStartValue(_level);
        _fade.setEndValue(dimmed ? 1.0 : 0.0);
        _fade.start();
    }
    bool isDimmed() const { return _dimmed; }

protected:
    void paintEvent(QPaintEvent*) override {
        if (_level <= 0) return;
        QPainter p(this);
        // The full level gives an alpha of 51 out of 255, half the level gives 25.
        p.fillRect(rect(), QColor(0, 0, 0, int(255 * 0.2 * _level)));
    }

private:
    QVariantAnimation _fade;
    qreal _level = 0;
    bool _dimmed = false;
};

namespace {
// Lays its children over each other: the list and the dimmed area fill it,
// the panels sit at the top at their own height.
class PanelStack : public QWidget {
public:
    using QWidget::QWidget;
    // These stay null until the page has created all children, so resizeEvent() tests them.
    QWidget* list = nullptr;
    QWidget* dim = nullptr;
    std::vector<BaseFilterPanel*> panels;

protected:
    // No layout manages these children, as they overlap; their places are set here on each resize.
    // The panels choose their own height, so they are asked to place themselves.
    void resizeEvent(QResizeEvent*) override {
        if (list) list->setGeometry(rect());
        if (dim) dim->setGeometry(rect());
        for (auto* p : panels) p->placeAtTop();
    }
};
}  // namespace

// The search starts with the current year, read from Clock, and the current book. Amounts and
// types are passed to the presenter only once the user has confirmed them in the panel.
SearchPage::SearchPage(std::shared_ptr<SearchRemote> remote, QWidget* parent)
    : BasePage(parent),
      _presenter(std::make_unique<SearchPresenterImpl>(this, std::move(remote))),
      _dateFilter(DateFilter::newYearFilter(Clock::now().date().year())),
      _books(BookManager::bookManager().currentBook()) {
    setObjectName(QStringLiteral("searchPage"));
    setAutoFillBackground(true);
    // A keyword and filters are asked again in a moment: nothing to lose.
    leaveUnguarded(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto* stack = new PanelStack(this);
    _list = new QScrollArea(stack);
    _list->setObjectName(QStringLiteral("searchList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Header, summary, results and load-more row share one scrolled widget, so they move together
    // and the bottom of the scroll bar is the end of the results.
    auto* content = new QWidget(_list);
    auto* contentCol = new QVBoxLayout(content);
    contentCol->setContentsMargins(12, 12, 12, 12);
    contentCol->setSpacing(0);
    contentCol->addWidget(_buildHeader(content));
    _rows = new QWidget(content);
    _rowsLayout = new QVBoxLayout(_rows);
    _rowsLayout->setContentsMargins(0, 8, 0, 0);
    _rowsLayout->setSpacing(0);
    contentCol->addWidget(_rows);
    BillItemOptions rowOptions;
    rowOptions.showDate = true;
    rowOptions.fullDate = true;
    _billList = new BillListView(rowOptions, content);
    _billList->setObjectName(QStringLiteral("searchResults"));
    _billList->setFitToContent(true);
    contentCol->addWidget(_billList);
    _moreBox = new QWidget(content);
    _moreLayout = new QVBoxLayout(_moreBox);
    _moreLayout->setContentsMargins(0, 0, 0, 0);
    _moreLayout->setSpacing(0);
    contentCol->addWidget(_moreBox);
    contentCol->addStretch(1);
    _list->setWidget(content);
    connect(_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &SearchPage::_onScrolled);

    // Later siblings lie on top of earlier ones. Creating the list, then the dimming, then the
    // panels lets the dimming cover the list but not the panels.
    _dim = new DimArea(stack);
    _dim->setOnTap([this] {
        hideKeyboard();
        closePanels();
    });
    // Both panels edit their own copies, so the page's filters change only in the two callbacks.
    _datePanel = new DateFilterPanel(
        _dateFilter, [this](const DateFilter& f) { _onDateChanged(f); }, true, stack);
    _morePanel = new MoreFilterPanel(
        [this](const MoneyFilter& m, const TypesFilter& t, const BookFilter& b) { _onMoreChanged(m, t, b); }, true,
        stack);
    stack->list = _list;
    stack->dim = _dim;
    stack->panels = {_datePanel, _morePanel};

    col->addWidget(_buildFilterBar());
    col->addWidget(stack, 1);
    // Draws the empty state; building the page starts no search.
    _renderResults();
}

SearchPage::~SearchPage() {
    // A server search may still be running when the page goes, so the presenter has to let go of
    // its view first.
    if (_presenter) _presenter->detachView();
}

void SearchPage::onStart() {
    // The bar centres its title except on phone-sized windows, which are
    // known once the page is in its window.
    AppBarOptions bar;
    bar.withDivider = false;
    bar.centerTitle = !Responsive::isMobile(this);
    bar.tapScrollToTop = true;
    bar.scrollArea = _list;
    VLAppBar* appBar = AppTheme::buildAppBar(this, S::of().search_title(), bar);
    // The cast relies on the QVBoxLayout set in the constructor. Index 0 puts the bar above the
    // filter buttons, which were added earlier.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, appBar);
    // The screen is for typing a keyword: the keyboard starts there.
    _field->setFocus(Qt::OtherFocusReason);
}

BasePage::EventMap SearchPage::initEventBus() {
    // Going through loadFromLocal() also ends server mode, so a list from the server is replaced
    // by local results after an edit or a deletion.
    const auto again = [this](const std::any&) { loadFromLocal(); };
    return {{QStringLiteral("bill.edit"), again}, {QStringLiteral("bill.delete"), again}};
}

QWidget* SearchPage::_buildFilterBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("searchFilterBar"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, themeProvider().current().scheme.surface);
    bar->setPalette(pal);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _dateButton = new SearchFilterButton(QString(), [this] { toggleDatePanel(); }, bar);
    _dateButton->setObjectName(QStringLiteral("dateFilterButton"));
    _moreButton = new SearchFilterButton(QStringLiteral("筛选"), [this] { toggleMorePanel(); }, bar);
    _moreButton->setObjectName(QStringLiteral("moreFilterButton"));
    row->addWidget(_dateButton, 1);
    row->addWidget(_moreButton, 1);
    _dateButton->setState(DateFilter::getTitle(_dateFilter), false, false);
    // The bar comes back wrapped by divideWidget(), so the caller adds the wrapper to the column
    // and not the bar itself.
    return divideWidget(bar);
}

QWidget* SearchPage::_buildHeader(QWidget* parent) {
    const ThemeData& theme = themeProvider().current();
    auto* header = new QWidget(parent);
    auto* col = new QVBoxLayout(header);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    _field = new QLineEdit(header);
    _field->setObjectName(QStringLiteral("searchField"));
    _field->setPlaceholderText(S::of().search_input_hint());
    _field->setMaxLength(42);
    _field->setAlignment(Qt::AlignCenter);
    _field->setMinimumHeight(40);
    _field->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 20px; "
                                         "padding: 0 12px; color: %2; font-size: 15px; }")
                              .arg(cssColor(theme.cardColor), cssColor(theme.scheme.secondary)));
    _clearAction = _field->addAction(kitIcon(KitIconKind::Clear, 18, theme.hintColor), QLineEdit::TrailingPosition);
    _clearAction->setObjectName(QStringLiteral("searchClear"));
    _clearAction->setVisible(false);
    connect(_clearAction, &QAction::triggered, this, [this] {
        hideKeyboard();
        // Clearing sends textChanged, so _onKeywordChanged() hides this icon and the server line
        // and searches again without a keyword.
        _field->clear();
    });
    connect(_field, &QLineEdit::textChanged, this, [this] { _onKeywordChanged(); });
    col->addWidget(_field);

    auto* entry = new TapArea(header);
    entry->setObjectName(QStringLiteral("serverSearchEntry"));
    entry->setCursor(Qt::PointingHandCursor);
    auto* line = new QHBoxLayout(entry);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(0);
    line->addStretch(1);
    auto* lead = new QLabel(QStringLiteral("没有找到？从服务器搜索:  "), entry);
    TextStyle{.color = theme.hintColor}.applyTo(lead);
    line->addWidget(lead);
    _serverKeyword = new QLabel(entry);
    _serverKeyword->setObjectName(QStringLiteral("serverSearchKeyword"));
    // The label repeats what the user types. Without this, a keyword such as "<b>a</b>" would be
    // taken for markup and shown as a bold "a".
    _serverKeyword->setTextFormat(Qt::PlainText);
    TextStyle{.color = theme.scheme.secondary, .weight = QFont::Bold}.applyTo(_serverKeyword);
    line->addWidget(_serverKeyword);
    line->addStretch(1);
    entry->setOnTap([this] {
        hideKeyboard();
        loadFromServer(true);
    });
    // Stays hidden until _onKeywordChanged() finds a login and some text.
    entry->hide();
    _serverEntry = entry;
    col->addWidget(entry);
    return header;
}

QString SearchPage::_keyword() const { return _field->text().trimmed(); }

QWidget* SearchPage::outsideArea() const { return _dim; }

void SearchPage::_onKeywordChanged() {
    _clearAction->setVisible(!_keyword().isEmpty());
    _serverKeyword->setText(_field->text());
    // The text is tested untrimmed, so spaces alone show the line too; loadFromServer() then stops
    // at the empty keyword.
    _serverEntry->setVisible(AccountManager::isLogin() && !_field->text().isEmpty());
    loadFromLocal();
}

void SearchPage::loadFromLocal() {
    // Leaving server mode removes the load-more button at the next rendering and stops
    // _onScrolled() from asking for pages.
    _serverMode = false;
    _presenter->searchFromLocal(_keyword(), _dateFilter, _money ? &*_money : nullptr, _types ? &*_types : nullptr,
                                &_books);
}

void SearchPage::loadFromServer(bool firstPage) {
    // The first page is asked for with the current time, a later one with the time of the last
    // bill shown, so the server can go on from there. With no bills in the list the current time
    // is used again.
    qint64 mt = Clock::nowMs();
    if (firstPage) {
        _pageCount = 0;
    } else if (!_results.bills.isEmpty()) {
        mt = _results.bills.last().time;
    }
    _serverMode = true;
    // Only a later page sets this: it puts the load-more button in its loading state and keeps
    // scrolling from asking again.
    _loadingMore = !firstPage;
    if (_keyword().isEmpty()) {
        // Nothing to ask for; the load-more row stays for a later try.
        _loadingMore = false;
        _renderResults();
        return;
    }
    // Drawn before the request so that the loading state is visible while the server works.
    _renderResults();
    // Nobody waits for the task; its outcome arrives through onGetListFromServer() or
    // onServerSearchFailed().
    unawaited(_presenter->searchFromServer(_keyword(), _dateFilter, _money ? &*_money : nullptr,
                                           _types ? &*_types : nullptr, &_books, mt));
}

void SearchPage::onGetListFromLocal(const QList<Bill>& bills) {
    _results.refresh(bills);
    _renderResults();
}

void SearchPage::onGetListFromServer(const QList<Bill>& bills, bool hasMore) {
    // The count is 0 until the first page has arrived. That page replaces what was shown, local
    // results included, and later pages are added below it.
    if (_pageCount == 0)
        _results.refresh(bills);
    else
        _results.append(bills);
    ++_pageCount;
    _loadingMore = false;
    _hasMore = hasMore;
    _renderResults();
}

void SearchPage::onServerSearchFailed() {
    _loadingMore = false;
    // Keeps the load-more button in place for another try. The page count is left alone, since no
    // page has arrived.
    _hasMore = true;
    _renderResults();
}

void SearchPage::_renderResults() {
    // The button is about to be discarded with its layout, so the pointer is cleared first and
    // stays null if no new one is made.
    _loadMore = nullptr;
    discardLayoutWidgets(_rowsLayout);
    discardLayoutWidgets(_moreLayout);
    if (!_results.bills.isEmpty()) {
        _rowsLayout->addWidget(new SearchSummaryWidget(_results, _hasMore, _rows));
        _rowsLayout->addSpacing(8);
    }
    // Summary and button are built anew each time, while the list view stays and just gets new
    // bills.
    _billList->billModel()->setBills(_results.bills);
    // The button belongs to server results alone; a local search hides it even if _hasMore is
    // still set from before.
    if (_serverMode && _hasMore) {
        ProcessButtonOptions o;
        o.bgColor = themeProvider().current().cardColor;
        o.textColor = QColor(0x42, 0x42, 0x42);
        o.withElevation = false;
        o.loading = _loadingMore;
        _loadMore = new ProcessButton(S::of().common_load_more(), [this] { loadFromServer(false); }, o, _moreBox);
        _loadMore->setObjectName(QStringLiteral("loadMore"));
        _moreLayout->addSpacing(12);
        _moreLayout->addWidget(_loadMore);
    }
}

void SearchPage::_onScrolled(int value) {
    QScrollBar* bar = _list->verticalScrollBar();
    // Only the very bottom counts. A maximum of 0 means that everything fits, so there is nothing
    // to scroll and no page is asked for.
    if (value < bar->maximum() || bar->maximum() <= 0) return;
    // A page already on its way is not asked for twice.
    if (_serverMode && !_results.bills.isEmpty() && !_loadingMore) loadFromServer(false);
}

bool SearchPage::isMoreHighlighted() const {
    // The range counts when the maximum is set and not below the minimum: 10 to 50 highlights the
    // button, and so does 50 with an empty minimum, which is -1. The chosen book does not count.
    const bool moneySet = _money && _money->max >= 0 && _money->max >= _money->min;
    return moneySet || (_types && !_types->isAll());
}

void SearchPage::toggleDatePanel() {
    _datePanelOpen = !_datePanelOpen;
    // At most one panel is open, so opening this one closes the other in the same step.
    _morePanelOpen = false;
    _animatePanels();
}

void SearchPage::toggleMorePanel() {
    _morePanelOpen = !_morePanelOpen;
    _datePanelOpen = false;
    _animatePanels();
}

void SearchPage::closePanels() {
    _datePanelOpen = false;
    _morePanelOpen = false;
    _animatePanels();
}

void SearchPage::_animatePanels() {
    // A panel opens on the filters in force: picks left unconfirmed last time
    // are gone.
    if (_datePanelOpen && !_datePanel->isShown()) _datePanel->setFilter(_dateFilter);
    if (_morePanelOpen && !_morePanel->isShown()) _morePanel->revert();
    // isShown() tells the old state until here, so the resets above must come first. They reach a
    // panel that is about to open and leave the picks in an open one alone.
    _datePanel->setShown(_datePanelOpen);
    _morePanel->setShown(_morePanelOpen);
    _dim->setDimmed(_datePanelOpen || _morePanelOpen);
    // The title is read from _dateFilter, so a new filter has to be stored before this runs.
    _dateButton->setState(DateFilter::getTitle(_dateFilter), _datePanelOpen, false);
    _moreButton->setState(QStringLiteral("筛选"), _morePanelOpen, isMoreHighlighted());
}

void SearchPage::_onDateChanged(const DateFilter& filter) {
    _dateFilter = filter;
    // The panel closes as soon as it reports, be it from a chip or from the confirm button.
    _datePanelOpen = false;
    loadFromLocal();
    _animatePanels();
}

void SearchPage::_onMoreChanged(const MoneyFilter& money, const TypesFilter& types, const BookFilter& books) {
    // From the first confirm on, amounts and types hold a value, so the presenter gets pointers to
    // them instead of null.
    _money = money;
    _types = types;
    _books = books;
    _morePanelOpen = false;
    loadFromLocal();
    _animatePanels();
}
