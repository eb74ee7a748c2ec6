/*
 * Shows one scrolling list of reimbursable bills with ticks, a text for the empty case and a
 * bottom bar for the selection. Bills arrive through onGetList, which the presenter calls for the
 * stored list and for server pages; they are kept in _billList, and _rebuildList brings the
 * widgets in line with it. Reaching the end of the scroll range asks for the next page, while bus
 * events reload the stored list or drop a deleted bill. The ticks live in the selection notifier,
 * whose changes redraw the rows' ticks and the bar.
 */
#include "ui/baoxiao/BxSinglePage.h"

#include "core/UserApiConfigs.h"
#include "core/network/background_requests.h"
#include "ui/baoxiao/BxPresenterImpl.h"
#include "ui/baoxiao/SelectBillNotifier.h"
#include "ui/theme/ThemeManager.h"
#include "ui/base/base.h"
#include "ui/common/BillListView.h"
#include "ui/widget/CircularProgress.h"
#include "ui/widget/KitListView.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QCheckBox>
#include <QLabel>
#include <QSet>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Event-driven reloads go back to the server only when the list was last
// replaced longer ago than this.
constexpr qint64 kServerRefreshIntervalMs = 3600000;

// Senders may pass a Bill or an optional one. The pointer form of any_cast gives null on another
// type instead of throwing, and an empty optional gives null too. The result points into the
// payload, so it must not be kept after the event.
const Bill* billOf(const EventPayload& p) {
    if (const auto* b = std::any_cast<Bill>(&p)) return b;
    if (const auto* ob = std::any_cast<std::optional<Bill>>(&p)) return *ob ? &**ob : nullptr;
    return nullptr;
}

}  // namespace

// The page passes itself to the presenter as view and as parent, so the presenter cannot outlast
// the view it calls.
BxSinglePage::BxSinglePage(bool isBaoxiaoed, std::function<void(bool)> onRefreshStateChanged, QWidget* parent)
    : BasePage(parent),
      _isBaoxiaoed(isBaoxiaoed),
      _onRefreshStateChanged(std::move(onRefreshStateChanged)),
      _presenter(new BxPresenterImpl(this, this)),
      _selection(std::make_shared<SelectBillNotifier>()),
      _assetOpen(UserApiConfigs::isAssetOpen()),
      _showTime(UserApiConfigs::isBillTimeOpen()) {
    setObjectName(isBaoxiaoed ? QStringLiteral("bxListDone") : QStringLiteral("bxListOpen"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("bxList"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(_scroll);
    content->setObjectName(QStringLiteral("bxListContent"));
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(12, 0, 12, 0);
    rows->setSpacing(0);
    BillItemOptions rowOptions;
    rowOptions.showDate = true;
    _rows = new BillListView(rowOptions, content);
    _rows->setObjectName(QStringLiteral("bxRows"));
    // The rows take their full height and the outer scroll area does the scrolling, so the footer
    // moves along below the last row.
    _rows->setFitToContent(true);
    // The model looks ticks up in the selection by bill id, so the selection stays their one
    // source.
    _rows->billModel()->setTicks([this](qint64 id) { return _selection->contains(id); });
    connect(_rows, &BillListView::tickTapped, this, [this](const Bill& bill) { _toggle(bill); });
    rows->addWidget(_rows);
    _footer = new QWidget(content);
    _footer->setObjectName(QStringLiteral("bxListFooter"));
    _footerLayout = new QVBoxLayout(_footer);
    _footerLayout->setContentsMargins(0, 96, 0, 96);
    rows->addWidget(_footer);
    rows->addStretch(1);
    _scroll->setWidget(content);
    col->addWidget(_scroll, 1);
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &BxSinglePage::_onScrolled);

    _empty = buildDefaultEmpty(this, std::nullopt,
                               isBaoxiaoed ? QStringLiteral("无已报销账单") : QStringLiteral("无未报销账单"));
    _empty->setObjectName(QStringLiteral("bxEmpty"));
    _empty->hide();
    col->addWidget(_empty, 1);

    _bottomHolder = new QVBoxLayout();
    _bottomHolder->setContentsMargins(0, 0, 0, 0);
    col->addLayout(_bottomHolder);

    // Kept in a member because the destructor needs the same listener to take it off again.
    _selectionListener = ChangeNotifier::makeListener([this] {
        _syncChecks();
        _rebuildBottomBar();
    });
    _selection->addListener(_selectionListener);
    // The bar's texts take their colours when it is built: a change of look
    // while it shows builds it again.
    connect(&themeProvider(), &ThemeManager::changed, this, [this] { _rebuildBottomBar(); });
}

// The selection is held by shared pointer and may outlive the page, while the listener captures
// `this`.
BxSinglePage::~BxSinglePage() { _selection->removeListener(_selectionListener); }

// Each tab has its own key, such as refresh_bx_type_true for the reimbursed one, so a reload of
// one does not make the other look fresh.
QString BxSinglePage::refreshKey(bool isBaoxiaoed) {
    return QStringLiteral("refresh_bx_type_") + (isBaoxiaoed ? QStringLiteral("true") : QStringLiteral("false"));
}

BasePage::EventMap BxSinglePage::initEventBus() {
    auto reload = [this](const EventPayload&) { _reloadLocal(); };
    return {{QStringLiteral("bill.baoxiao_change"), reload},
            {QStringLiteral("bill.on_sync_success"), reload},
            {QStringLiteral("bill.delete"), [this](const EventPayload& p) {
                 if (const Bill* bill = billOf(p)) _dropDeleted(*bill);
             }}};
}

void BxSinglePage::_dropDeleted(const Bill& bill) {
    // toggle() would add a bill that is not ticked, hence the check first.
    if (_selection->contains(bill.id)) _selection->toggle(bill);
    // The row goes too: the ledger no longer holds the bill, so nothing
    // may be reimbursed, edited or deleted through it again.
    if (_billList && _billList->remove(bill)) _rebuildList();
}

void BxSinglePage::onStart() {
    // After the first frame, so the empty list shows while loading.
    QTimer::singleShot(0, this, [this] { _firstLoad(); });
}

// The stored bills show first, and the server's page replaces them when it comes. The returned
// list is not needed, as the rows arrive through onGetList.
void BxSinglePage::_firstLoad() {
    _presenter->loadLocalList(_isBaoxiaoed);
    _fetchFirstPage();
}

void BxSinglePage::_fetchFirstPage() {
    // Counted up for each request and down in onGetList, which the presenter also calls when a
    // request fails.
    ++_serverCalls;
    // The refresh of the stored list is the program's own request.
    unawaited(background_requests::sendQuietly([this] { return _presenter->refreshFromAPI(_isBaoxiaoed); }));
}

void BxSinglePage::_reloadLocal() {
    // Must be read before loadLocalList: that call ends in onGetList, which records a new time for
    // the key, and the list would then look fresh. If the last replacement was 61 minutes ago,
    // stale is true and the server is asked; at 59 minutes the stored list is enough.
    const bool stale = functions::isExpired(refreshKey(_isBaoxiaoed), kServerRefreshIntervalMs);
    _presenter->loadLocalList(_isBaoxiaoed);
    if (stale) _fetchFirstPage();
}

QCoro::Task<> BxSinglePage::doForceRefresh() {
    if (_onRefreshStateChanged) _onRefreshStateChanged(true);
    ++_serverCalls;
    // Nothing of the page is touched after the wait, so it may close meanwhile. The report that
    // ends the spinner comes from onGetList.
    co_await _presenter->refreshFromAPI(_isBaoxiaoed);
}

void BxSinglePage::scrollToTop() { commonScrollToTop(_scroll); }

void BxSinglePage::onGetList(bool replace, const std::optional<QList<Bill>>& list, bool fromServer) {
    if (fromServer) {
        _serverCalls = std::max(0, _serverCalls - 1);
        if (_onRefreshStateChanged) _onRefreshStateChanged(false);
    }
    if (!list) {
        // A failed call leaves the bills as they are and only takes away the spinner of a further
        // page.
        if (_loadingMore) {
            _loadingMore = false;
            _rebuildList();
        }
        return;
    }
    // Made with the first list, so null means that nothing has loaded yet, which _rebuildList
    // treats differently from an empty list.
    if (!_billList) _billList = std::make_unique<RangeBillListMonth>();
    if (replace) {
        _billList->refresh(*list);
        functions::recordExpire(refreshKey(_isBaoxiaoed));
    } else {
        _billList->append(*list);
        _loadingMore = false;
    }
    _rebuildList();
}

void BxSinglePage::onBaoxiaoDone(bool undo, bool success) {
    if (success) {
        // Dropped before clear(), whose change redraws the bar. After a failure both the amount
        // and the selection stay, so the user can try again.
        if (!undo) _customMoney.reset();
        _selection->clear();
    }
    // The bar's button takes presses again.
    _rebuildBottomBar();
}

void BxSinglePage::_onScrolled(int value) {
    QScrollBar* bar = _scroll->verticalScrollBar();
    // Content that fits has a maximum of 0, and value 0 would then count as the end; the first
    // test rules that out.
    if (bar->maximum() > 0 && value >= bar->maximum()) _loadMore();
}

void BxSinglePage::_loadMore() {
    if (!_presenter->hasMore() || _loadingMore) return;
    // Set before the rebuild and the request, because the spinner changes the content's height and
    // a further scroll signal must not ask for the same page twice.
    _loadingMore = true;
    _rebuildList();
    ++_serverCalls;
    unawaited(_presenter->loadMoreFromAPI(_isBaoxiaoed));
}

double BxSinglePage::totalMoney() const {
    double total = 0;
    // A bill already reimbursed counts with its reimbursed amount, another with its full money: an
    // open bill of 30 and one of 50 reimbursed with 45 give 75.
    for (const Bill& b : _selection->bills()) total += b.hasBaoxiaoed() ? b.getBaoXiaoedMoney() : b.money;
    return total;
}

bool BxSinglePage::isAllSelected() const {
    // Compares counts, not ids. Before a list has come the answer is false; a loaded list without
    // bills and with nothing ticked gives true.
    return _billList && _selection->length() == int(_billList->bills.size());
}

// A custom amount belongs to exactly one ticked bill; with none or several it has no meaning.
void BxSinglePage::_clearCustomUnlessSingle() {
    if (_selection->length() != 1) _customMoney.reset();
}

void BxSinglePage::_toggle(const Bill& bill) {
    // The custom amount is settled before the bar redraws on the change.
    const int after = _selection->length() + (_selection->contains(bill.id) ? -1 : 1);
    // With one bill ticked, a tap on another gives 2 and a tap on the same one gives 0; both drop
    // the amount.
    if (after != 1) _customMoney.reset();
    _selection->toggle(bill);
}

void BxSinglePage::_selectAll() {
    if (!_billList) return;
    if (isAllSelected()) {
        _selection->clear();
        return;
    }
    // Counts the selection as it will be, with each bill once: 1 and 2 ticked in a list of 1, 2
    // and 3 give 3, not 5. This has to happen before addAll, since the bar redraws on that change.
    QSet<qint64> ids;
    for (const Bill& b : _selection->bills()) ids.insert(b.id);
    for (const Bill& b : _billList->bills) ids.insert(b.id);
    if (ids.size() != 1) _customMoney.reset();
    _selection->addAll(_billList->bills);
}

void BxSinglePage::_syncChecks() {
    // Only the ticks change: the rows stay, and so does the scroll position.
    _rows->billModel()->ticksChanged();
}

void BxSinglePage::_rebuildList() {
    // False while no list has come, so the scroll area shows rather than the empty text.
    const bool empty = _billList && _billList->isEmpty();
    _empty->setVisible(empty);
    _scroll->setVisible(!empty);
    BillListModel* model = _rows->billModel();
    // onGetList changes the list object in place, so the model needs the pointer once and
    // afterwards only has to read it again. The page owns the list; the model is given a plain
    // pointer.
    if (_shownList != _billList.get()) {
        _shownList = _billList.get();
        model->setGroupedList(_shownList);
    } else {
        model->refresh();
    }
    // Rebuilt from inside its own signals: out of the tree at once, deleted
    // once the signal has returned.
    discardLayoutWidgets(_footerLayout);
    if (_billList && _loadingMore) {
        auto* spinner = new CircularProgress(32, 2, std::nullopt, _footer);
        spinner->setObjectName(QStringLiteral("bxLoadingMore"));
        _footerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    }
    _footer->setVisible(bool(_billList));
}
