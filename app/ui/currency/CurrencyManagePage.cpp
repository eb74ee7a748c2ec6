/*
 * Builds the currency screen and joins its list to the presenter. A refresh runs from
 * _startRefresh() through the presenter to onGetCurrencyList(), which may be called twice: for the
 * stored list and then for the download. The page holds the full list beside the model's shown
 * one, so a search can narrow the rows and clearing it brings them back without a query. A tapped
 * row changes the model, the full list and the table, in that order, and then announces it. The
 * presenter exists only from onStart() on.
 */
#include "ui/currency/CurrencyManagePage.h"

#include "build_settings.h"
#include "core/EventBus.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/common/DialogFrame.h"
#include "ui/currency/BaseCurrencyWidget.h"
#include "ui/currency/CurrencyLogo.h"
#include "ui/currency/CurrencyManageItem.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/vibrate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

CurrencyManagePage::CurrencyManagePage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("currencyManagePage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    AppBarOptions bar;
    // The scroll area is made further down; this is fine because the lambda reads the member when
    // the bar is tapped, not now.
    bar.onTap = [this] { _scroll->verticalScrollBar()->setValue(0); };
    // Elsewhere _refresh stays null, so code that touches the button has to test it first.
    if (DeviceUtils::isPCDevice()) {
        _refresh = new VLRefreshAppBarButton([this] { _startRefresh(); }, this);
        _refresh->setObjectName(QStringLiteral("currencyRefresh"));
        _refresh->setToolTip(S::of().common_refresh());
        bar.actions << _refresh;
    }
    auto* help = new QToolButton(this);
    help->setObjectName(QStringLiteral("currencyHelp"));
    help->setAutoRaise(true);
    help->setText(QStringLiteral("?"));
    help->setToolTip(S::of().common_help());
    connect(help, &QToolButton::clicked, this, [this] {
        openWebPage(this, S::of().multiple_currency_title(),
                    QString::fromUtf8(build_settings::kDocsHost) + QStringLiteral("multiple_currency.html"));
    });
    bar.actions << help;
    col->addWidget(AppTheme::buildAppBar(this, S::of().currency_manage_title(), bar));

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("currencyScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(_scroll);
    auto* list = new QVBoxLayout(body);
    list->setContentsMargins(12, 0, 12, 12);
    list->setSpacing(0);
    _baseRow = new BaseCurrencyWidget(true, std::nullopt, body);
    list->addWidget(_baseRow);

    auto* header = new QWidget(body);
    auto* headerCol = new QVBoxLayout(header);
    headerCol->setContentsMargins(0, 12, 0, 8);
    auto* title = new QLabel(S::of().currency_list(), header);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    headerCol->addWidget(title);
    auto* hint = new QLabel(S::of().currency_list_switch_hint(), header);
    hint->setObjectName(QStringLiteral("currencyListHint"));
    buildHintTextStyle().applyTo(hint);
    headerCol->addWidget(hint);
    list->addWidget(header);
    list->addWidget(_buildSearchRow());

    _model = new CurrencyListModel(this);
    _delegate = new CurrencyManageItemDelegate(this);
    _listView = new KitListView(body);
    _listView->setObjectName(QStringLiteral("currencyList"));
    // The list takes the height of its rows, which leaves the scrolling to the outer area: the
    // base currency, header and search row scroll away together with the currencies.
    _listView->setFitToContent(true);
    _listView->setModel(_model);
    _listView->setItemDelegate(_delegate);
    // Rows are painted, not widgets, so none can listen for its own logo; the whole viewport
    // repaints for each arrival.
    connect(&CurrencyLogos::instance(), &CurrencyLogos::arrived, _listView,
            [this] { _listView->viewport()->update(); });
    connect(_listView, &KitListView::rowTapped, this, [this](const QModelIndex& i) { _toggleSelected(i.row()); });
    list->addWidget(_listView);
    list->addStretch(1);
    _scroll->setWidget(body);
    col->addWidget(_scroll, 1);
}

CurrencyManagePage::~CurrencyManagePage() = default;

void CurrencyManagePage::openFromSheet(QWidget* inSheet) {
    // The window is taken before the sheet closes, as the sheet's widget may be gone by the time
    // the page opens. The pointer clears itself if the window goes too, and then nothing opens.
    QPointer<QWidget> win = inSheet->window();
    closeThen(inSheet, [win] {
        if (win) gotoPage(win, new CurrencyManagePage());
    })();
}

const QList<Currency>& CurrencyManagePage::shownList() const { return _model->list(); }

QWidget* CurrencyManagePage::_buildSearchRow() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("currencySearchRow"));
    row->setAutoFillBackground(true);
    row->setBackgroundRole(QPalette::Base);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 8, 4);
    layout->setSpacing(0);
    _searchIconBox = new QLabel(row);
    // The member is declared as a plain QWidget, hence the casts to reach the label's own setters.
    static_cast<QLabel*>(_searchIconBox)->setAlignment(Qt::AlignCenter);
    static_cast<QLabel*>(_searchIconBox)->setText(QStringLiteral("⌕"));
    layout->addWidget(_searchIconBox);
    _search = new QLineEdit(row);
    _search->setObjectName(QStringLiteral("currencySearch"));
    _search->setFrame(false);
    _search->setPlaceholderText(S::of().common_search());
    // A filter of the list: nothing to lose when the page is left.
    leaveUnguarded(_search);
    connect(_search, &QLineEdit::textChanged, this, [this] { _doSearch(); });
    layout->addWidget(_search, 1);
    return row;
}

// Keeps the search icon as wide as the row logos, so the typed text starts near the names. The
// integer height is 28 for a width of 42 and 37 for 56.
void CurrencyManagePage::resizeEvent(QResizeEvent* e) {
    BasePage::resizeEvent(e);
    const bool compact = Responsive::isMobile(this);
    const int w = compact ? 42 : 56;
    _searchIconBox->setFixedSize(w, w * 2 / 3);
    _delegate->setCompact(compact);
}

// The presenter must exist before any text is searched or a refresh starts. The first refresh
// waits for the event loop, so it runs after this call has returned.
void CurrencyManagePage::onStart() {
    _presenter = std::make_unique<CurrencyManagePresenterImpl>(this);
    QTimer::singleShot(0, this, [this] { _startRefresh(); });
}

void CurrencyManagePage::_startRefresh() {
    if (_refresh) _refresh->startRefresh();
    // Only the first run may be satisfied by the stored list; each later one, from the button,
    // forces a download.
    const bool force = !_firstRun;
    _firstRun = false;
    unawaited(_presenter->startRefresh(force));
}

void CurrencyManagePage::onGetCurrencyList(const std::optional<QList<Currency>>& list, bool final) {
    // A failed download keeps the list shown, but the button leaves its
    // busy look so the user can try again.
    if (final && _refresh) _refresh->stopRefresh();
    if (!list) return;
    // Kept apart from the model, whose list a search replaces with its matches.
    _fullList = *list;
    _model->setList(*list);
}

void CurrencyManagePage::onSearch(const QList<Currency>& list) { _model->setList(list); }

// Empty or blank text needs no query: the full list kept here is shown again, with any marks
// changed during the search.
void CurrencyManagePage::_doSearch() {
    const QString text = _search->text().trimmed();
    if (text.isEmpty()) {
        _model->setList(_fullList);
        return;
    }
    unawaited(_presenter->search(text));
}

void CurrencyManagePage::_toggleSelected(int row) {
    // The row comes from a view index, so it is checked against the list as it stands now.
    if (row < 0 || row >= _model->list().size()) return;
    vibrate::vibrate_click();
    // A copy: setSelected() works out the new mark on it, and that same value then goes to the
    // model, the full list and the table.
    Currency c = _model->list().at(row);
    c.setSelected(c.iscommon != 1);
    _model->setChosen(c.symbol, c.iscommon);
    // The shown rows may be search results, so the full list needs the mark as well; otherwise
    // clearing the search would bring the old tick back.
    for (Currency& f : _fullList)
        if (f.symbol == c.symbol) f.iscommon = c.iscommon;
    CurrencyManagePresenterImpl::setSelect(c);
    // Sent after the write, so a listener that reads the table again finds the new mark.
    EventBus::eventBus().sendEvent(QStringLiteral("currency.select_change"));
}
