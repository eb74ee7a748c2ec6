/*
 * Shows one account with a header card and its list of bills, filled first from the database and
 * then from the server. Events and refreshes change the account or the bill list and end in
 * redraw, which builds the widgets around the rows anew and brings the row model up to date. The
 * constructor lays out empty holders, and onStart must run before anything can be drawn, because
 * it makes the list and the rows. Answers from the server are stored even if the page closes
 * meanwhile, so code after an await checks that the page still exists before it touches its state.
 */
#include "ui/asset/detail/AbsAssetDetailState.h"

#include "account/AccountManager.h"
#include "core/network/api/APIResult.h"
#include "core/network/api/BillAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/asset/AssetHelper.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/common/BillListView.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/money_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Rows are rebuilt from inside their own signals: out of the tree at once,
// deleted once the signal has returned.
void dropDetailWidget(QWidget* w) {
    if (!w) return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

// Events carry the account either plain or in an optional. The pointer leads into the payload and
// lasts no longer than it; another type or an empty optional gives null.
const Asset* detailAssetPayload(const EventPayload& p) {
    if (const auto* a = std::any_cast<Asset>(&p)) return a;
    if (const auto* oa = std::any_cast<std::optional<Asset>>(&p)) return *oa ? &**oa : nullptr;
    return nullptr;
}

// -1 stands for an account without a statement day, so that onChangeAsset can compare two settings
// as plain numbers.
qint64 detailStateDate(const Asset& account) {
    return account.creditInfo && account.creditInfo->statedate ? *account.creditInfo->statedate : -1;
}

qint64 detailStateIn(const Asset& account) { return account.creditInfo ? account.creditInfo->statein : 0; }

// An answer that carries no bill list counts as an empty page.
QList<Bill> detailPageBills(const APIResult& result) {
    const auto* list = result.dataAs<std::vector<Bill>>();
    return list ? QList<Bill>(list->begin(), list->end()) : QList<Bill>();
}

}  // namespace

// ---------------------------------------------------------------------------
// Header card

namespace asset_detail {

namespace {

QString detailMoneyText(const Asset& account, double value) {
    date_utils::MoneyTextOptions o;
    o.currencySign = CurrencyHelper::getAssetSign(account.getCurrency());
    return date_utils::formatMoney(value, o);
}

QLabel* detailHeaderLabel(const QString& text, const char* name, const TextStyle& style, QWidget* parent) {
    QLabel* label = plainLabel(text, parent, name);
    style.applyTo(label);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QString detailDayText(qint64 day) { return date_utils::twoDigits(int(day)); }

}  // namespace

// Only credit accounts get a caption by sign: with installments included, -20 reads as debt, 0 as
// no debt and 20 as overpaid.
QString headerCaption(const Asset& account) {
    const S s = S::of();
    if (account.type != Asset::TYPE_CREDIT) return QStringLiteral("余额");
    const double amount = account.getMoneyWithInstalment();
    if (amount == 0) return s.asset_credit_no_debt();
    return amount > 0 ? s.asset_credit_over() : s.account_credit_debt();
}

QString headerAmount(const Asset& account) { return detailMoneyText(account, account.getMoneyWithInstalment()); }

// An empty text tells buildHeaderCard to leave the installment row out. The minus is written by
// hand because the sum is above zero at this point.
QString installmentLine(const Asset& account) {
    if (account.type != Asset::TYPE_CREDIT) return {};
    const double install = account.getInstallMoney();
    if (install <= 0) return {};
    return QStringLiteral("含 -") + detailMoneyText(account, install) + QStringLiteral(" 分期");
}

// Missing, zero and negative figures stay unset, and the header shows them as not set instead of
// printing a 0.
CreditValues creditValues(const Asset& account) {
    CreditValues v;
    if (!account.creditInfo) return v;
    const CreditInfo& c = *account.creditInfo;
    if (c.limit && *c.limit > 0) v.limit = detailMoneyText(account, *c.limit);
    if (c.statedate && *c.statedate > 0) v.stateDate = detailDayText(*c.statedate);
    if (c.paydate && *c.paydate > 0) v.payDate = detailDayText(*c.paydate);
    return v;
}

QWidget* buildHeaderCard(QWidget* parent, const Asset& account) {
    const S s = S::of();
    const ThemeData& t = theme();
    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), parent);
    card->setObjectName(QStringLiteral("assetDetailHeader"));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 20, 16, 20);
    col->setSpacing(6);

    const bool credit = account.type == Asset::TYPE_CREDIT;
    const double amount = account.getMoneyWithInstalment();
    TextStyle captionStyle = t.bodySmall.withColor(t.hintColor);
    // Only a credit account with money above zero gets the highlighted caption.
    if (credit && amount > 0) captionStyle = t.bodySmall.withColor(t.scheme.secondary);
    col->addWidget(detailHeaderLabel(headerCaption(account), "assetDetailCaption", captionStyle, card));
    col->addWidget(detailHeaderLabel(headerAmount(account), "assetDetailAmount",
                               t.titleLarge.withSize(28).withWeight(QFont::Bold), card));

    const QString install = installmentLine(account);
    if (!install.isEmpty()) {
        auto* tap = new TapArea(card);
        tap->setObjectName(QStringLiteral("assetDetailInstallment"));
        tap->setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(tap);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        // The stretches on both sides keep the text and its arrow together in the middle.
        row->addStretch(1);
        row->addWidget(detailHeaderLabel(install, "assetDetailInstallmentText", t.bodySmall.withColor(t.scheme.secondary), tap));
        row->addWidget(new KitIconWidget(KitIconKind::ArrowRight, 14, t.scheme.secondary, tap));
        row->addStretch(1);
        // The route is looked up at the moment of the tap; when none is registered, the tap does
        // nothing.
        QObject::connect(tap, &TapArea::tapped, card, [card] {
            if (const auto& tab = AssetRoutes::instance().repeatTaskTab) gotoPage(card, tab(0));
        });
        col->addWidget(tap);
    }

    if (credit) {
        col->addSpacing(10);
        const CreditValues values = creditValues(account);
        auto* grid = new QHBoxLayout();
        grid->setSpacing(8);
        // Each column gets the same stretch, so the three share the width evenly. A missing value
        // keeps its place and object name but shows the hint text in a fainter style.
        auto column = [&](const char* name, const QString& label, const std::optional<QString>& value) {
            auto* c = new QVBoxLayout();
            c->setSpacing(4);
            c->addWidget(detailHeaderLabel(label, "assetDetailCreditLabel", t.bodySmall.withColor(t.hintColor), card));
            QLabel* v = value ? detailHeaderLabel(*value, name, t.bodyMedium.withWeight(QFont::Bold), card)
                              : detailHeaderLabel(s.common_not_set(), name, t.bodySmall.withColor(t.hintColor), card);
            c->addWidget(v);
            grid->addLayout(c, 1);
        };
        column("assetDetailLimit", s.account_credit_limit(), values.limit);
        column("assetDetailStateDate", s.account_state_date(), values.stateDate);
        column("assetDetailPayDate", s.account_pay_date(), values.payDate);
        col->addLayout(grid);
    }
    return card;
}

}  // namespace asset_detail

// ---------------------------------------------------------------------------
// Page

AbsAssetDetailState::AbsAssetDetailState(Asset account, QWidget* parent)
    : BasePage(parent), _account(std::move(account)) {
    // Lays out only the frame. Calls to virtual methods from here would not reach the derived
    // page, so the list, the rows and the bars wait for onStart.
    setObjectName(QStringLiteral("assetDetailPage"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);

    _scroll = asset_item::buildListScroll(this, QStringLiteral("assetDetailList"));
    auto* content = new QWidget(_scroll);
    content->setObjectName(QStringLiteral("assetDetailContent"));
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(12, 12, 12, 0);
    rows->setSpacing(0);
    _headerHolder = new QVBoxLayout();
    _headerHolder->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(_headerHolder);
    // The rows are made once the derived page can choose their painter.
    _trailerHolder = new QVBoxLayout();
    _trailerHolder->setContentsMargins(0, 0, 0, 0);
    rows->addLayout(_trailerHolder);
    rows->addStretch(1);
    _scroll->setWidget(content);
    _layout->addWidget(_scroll, 1);

    _bottomHolder = new QVBoxLayout();
    _bottomHolder->setContentsMargins(0, 0, 0, 0);
    _layout->addLayout(_bottomHolder);

    // The header takes its colours when it is built, so a change of theme has to build it again.
    connect(&ThemeManager::instance(), &ThemeManager::changed, this, [this] {
        if (_billList) redraw();
    });
}

AbsAssetDetailState::~AbsAssetDetailState() = default;

// The account's id is part of the key, so each account has its own refresh interval.
QString AbsAssetDetailState::refreshTimeKey(qint64 assetId) {
    return QStringLiteral("time_last_refresh_asset_detail_") + QString::number(assetId);
}

bool AbsAssetDetailState::showsLoadMore() const {
    // Rows read from the database alone offer no next page: the button needs a server page in the
    // list and the server's word that more follow.
    return _moreOnServer && !_firstServerLoading && _billList && !_billList->isEmpty() && _serverPageShown;
}

BasePage::EventMap AbsAssetDetailState::initEventBus() {
    // Reads the stored bills again at once and asks the server only when the refresh interval has
    // run out.
    auto reload = [this](const EventPayload&) { unawaited(doRefresh(false)); };
    return {{QStringLiteral("asset.submit"),
             [this](const EventPayload& p) {
                 const Asset* a = detailAssetPayload(p);
                 // Redraws without reading any bills, unlike the single-account event below, which
                 // also reloads them.
                 if (onChangeAsset(a ? std::optional<Asset>(*a) : std::nullopt)) redraw();
             }},
            {QStringLiteral("asset.detail_change_single"),
             [this](const EventPayload& p) {
                 const Asset* a = detailAssetPayload(p);
                 if (onChangeAsset(a ? std::optional<Asset>(*a) : std::nullopt)) unawaited(doRefresh(false));
             }},
            {QStringLiteral("bill.on_sync_success"), reload},
            {QStringLiteral("bill.add"), reload},
            {QStringLiteral("bill.edit"), reload},
            // Also when no balance moved (signed out, or deleted already).
            {QStringLiteral("bill.delete"),
             [this](const EventPayload& p) {
                 const auto bill = payloadAs<Bill>(p);
                 // The bill is taken out of the list in memory, and the page is redrawn only if
                 // the list reports a removal.
                 if (bill && _billList && _billList->remove(*bill)) redraw();
             }}};
}

void AbsAssetDetailState::onStart() {
    // The list and the rows must both exist before redraw, which returns early without the list
    // and uses the row model without a check.
    _billList = makeBillList(_account);
    _listStateDate = detailStateDate(_account);
    _listStateIn = detailStateIn(_account);

    _rows = new BillListView(billItemOptions(), _scroll->widget());
    _rows->setObjectName(QStringLiteral("assetDetailRows"));
    _rows->setFitToContent(true);
    // A null painter leaves the view with the one it already has.
    if (BillRowDelegate* painter = makeRowDelegate(_rows)) _rows->setRowDelegate(painter);
    connect(_rows, &BillListView::groupTapped, this,
            [this](int row, const AbsBillGroup& group) { onGroupTapped(row, group); });
    auto* rows = qobject_cast<QVBoxLayout*>(_scroll->widget()->layout());
    // Puts the rows between the header and the trailer, whose holders were laid out in the
    // constructor.
    rows->insertWidget(rows->indexOf(_trailerHolder), _rows);

    // Called directly because redraw builds the bar only when the name differs from the shown
    // title; an account without a name would match the empty title and get no bar.
    _rebuildBar();
    redraw();
    // After the first frame, so the page shows before the database is read.
    QTimer::singleShot(0, this, [this] { unawaited(doRefresh(false)); });
}

QWidget* AbsAssetDetailState::buildHeader(QWidget* parent, const Asset& account) {
    return asset_detail::buildHeaderCard(parent, account);
}

QList<QWidget*> AbsAssetDetailState::getActions(QWidget* parent) {
    QList<QWidget*> actions;
    // The refresh button is missing where the refresh indicator is enabled, so the null must not
    // enter the list.
    if (QWidget* refresh = buildRefreshAction(parent)) actions << refresh;
    actions << buildEditAction(parent) << buildMoreAction(parent);
    return actions;
}

QWidget* AbsAssetDetailState::buildBottomActions(QWidget*) { return nullptr; }

BillItemOptions AbsAssetDetailState::billItemOptions() const {
    BillItemOptions o;
    o.showDate = true;
    o.asset = _account;
    return o;
}

BillRowDelegate* AbsAssetDetailState::makeRowDelegate(QObject*) const { return nullptr; }

void AbsAssetDetailState::onGroupTapped(int, const AbsBillGroup&) {}

QWidget* AbsAssetDetailState::buildRefreshAction(QWidget* parent) {
    if (DeviceUtils::isRefreshIndicatorEnabled()) return nullptr;
    auto* button = new VLRefreshAppBarButton([this] { unawaited(doRefresh(true)); }, parent);
    button->setObjectName(QStringLiteral("assetDetailRefresh"));
    button->setToolTip(S::of().common_refresh());
    _refreshButton = button;
    return button;
}

QWidget* AbsAssetDetailState::buildEditAction(QWidget* parent) {
    VLAppBar::SimpleActionOptions o;
    o.title = S::of().common_edit();
    QAbstractButton* edit =
        VLAppBar::buildSimpleBarAction(parent, [this] { AssetHelper::gotoEdit(this, _account); }, o);
    edit->setObjectName(QStringLiteral("assetDetailEdit"));
    return edit;
}

QWidget* AbsAssetDetailState::buildMoreAction(QWidget* parent) {
    VLAppBar::SimpleActionOptions o;
    o.title = S::of().common_more();
    QAbstractButton* more = VLAppBar::buildSimpleBarAction(
        parent,
        [this] {
            // The sheet's callbacks may run after the page is gone, hence the guarded pointer and
            // the empty account as a stand-by.
            QPointer<AbsAssetDetailState> self(this);
            showSheet(this, [self](QWidget* sheet) -> QWidget* {
                const Asset account = self ? self->_account : Asset();
                return asset_item::buildAssetInfoSheet(sheet, account, [self, sheet] {
                    // The sheet closes before the question is asked, so the dialog opens over the
                    // page itself.
                    closeRoute(sheet);
                    if (self) self->deleteAccount();
                });
            });
        },
        o);
    more->setObjectName(QStringLiteral("assetDetailMore"));
    return more;
}

void AbsAssetDetailState::deleteAccount() {
    QPointer<AbsAssetDetailState> self(this);
    AssetHelper::showDeleteConfirmDialog(this, _account, [self] {
        if (self) self->closePage();
    });
}

void AbsAssetDetailState::closePage() {
    // Leaves only this page, never one opened above it.
    Navigator* nav = Navigator::of(this);
    if (nav && nav->currentPage() == this) nav->pop();
}

// Takes over a newer copy of the same account and returns true when the caller has to redraw; it
// does not redraw by itself. No account, or one with another id, changes nothing.
bool AbsAssetDetailState::onChangeAsset(const std::optional<Asset>& account) {
    if (!account || account->assetId != _account.assetId) return false;
    Asset next = *account;
    // The known installment plans win over whatever the incoming copy carries; everything else is
    // replaced.
    next.installmentList = _account.installmentList;
    _account = std::move(next);
    const qint64 stateDate = detailStateDate(_account);
    const qint64 stateIn = detailStateIn(_account);
    // Groups follow the statement setting the list was made with; the list
    // is made again whenever the account's setting differs from that one.
    if (stateDate == _listStateDate && stateIn == _listStateIn) return true;
    // Before onStart there is no list to regroup; it will be made from the account just set.
    if (!_billList) return true;
    std::unique_ptr<RangeBillListBase> list = makeBillList(_account);
    // Regroups the bills already in memory, so a statement day moved from 5 to 10 needs no new
    // read.
    list->refresh(_billList->bills);
    // Destroys the old list, to which the row model points until redraw hands it the new one.
    // Since both lived side by side, their addresses differ and redraw notices the change.
    _billList = std::move(list);
    _listStateDate = stateDate;
    _listStateIn = stateIn;
    return true;
}

QList<Bill> AbsAssetDetailState::_loadFromDB() const {
    return BillDao().listByAsset(AccountManager::userId(), _account.assetId);
}

// The result decides only whether the refresh time is stamped; bills that could not be stored are
// still shown.
bool AbsAssetDetailState::_saveBillList(const answer_store::Claim& claim, const QList<Bill>& bills) {
    if (answer_store::storeCopies(claim, bills)) return true;
    qDebug() << "account detail: a page of bills was not stored";
    return false;
}

void AbsAssetDetailState::_setBusy(bool busy) {
    // Counts overlapping refreshes: with two running, the first to end leaves 1 and the button
    // stays busy until the second brings it to 0.
    _busyRuns = std::max(0, _busyRuns + (busy ? 1 : -1));
    if (_refreshButton) _refreshButton->updateRefreshState(_busyRuns > 0);
}

QCoro::Task<> AbsAssetDetailState::doRefresh(bool force) {
    if (!_billList || isEnded()) co_return;
    QPointer<AbsAssetDetailState> self(this);
    const qint64 assetId = _account.assetId;
    const QString uid = AccountManager::userId();
    _setBusy(true);
    // A forced refresh skips the database, except when the stored bills were never read: the page
    // would otherwise stay empty until the server answers.
    if (!force || _firstLocalPending) {
        _billList->refresh(_loadFromDB());
        _firstLocalPending = false;
        redraw();
    }
    if (force || functions::isExpired(refreshTimeKey(), kRefreshIntervalMs)) {
        _nextPage = 0;
        // Taken before the request leaves, so that the answer is judged against the user and the
        // state it was asked for.
        const answer_store::Claim claim = answer_store::claimCopies(uid);
        // Without force it refreshes the stored bills: the program's own.
        QCoro::Task<APIResult> request =
            background_requests::sendAs(!force, [&] { return BillAPI().listByAsset(uid, assetId, 0); });
        const APIResult result = co_await std::move(request);
        // Stored whatever became of the page.
        const QList<Bill> bills = detailPageBills(result);
        // The page may be gone by now, so everything up to the check of self works on locals
        // alone. The time is stamped only for a stored page; after a failure the next refresh asks
        // again.
        if (result.isSuccess() && _saveBillList(claim, bills))
            answer_store::stamp(claim, refreshTimeKey(assetId));
        const ServerAccount serverAccount = _storeServerAccount(claim, result, assetId);
        if (!self || isEnded() || assetId != _account.assetId) co_return;
        // Cleared after a failed answer too, as the first wait is over either way.
        _firstServerLoading = false;
        if (result.isSuccess() && answer_store::holds(claim)) {
            _nextPage = 1;
            _moreOnServer = result.hasMore.value_or(false);
            // Replaces the whole list with page 0, which is why the next page becomes 1. If the
            // account then brings another statement setting, these new bills are the ones
            // regrouped.
            _billList->refresh(answer_store::asStored(bills));
            if (serverAccount.stored) _showServerAccount(serverAccount.shown);
            _serverPageShown = true;
        }
        redraw();
    }
    _setBusy(false);
}

// Stores the account that comes along with the bills. The result is empty unless storing
// succeeded, and the caller then leaves the shown account alone.
AbsAssetDetailState::ServerAccount AbsAssetDetailState::_storeServerAccount(const answer_store::Claim& claim,
                                                                           const APIResult& result, qint64 assetId) {
    if (!result.isSuccess() || !result.json || !result.json->is_object()) return {};
    const auto it = result.json->find("asset");
    if (it == result.json->end()) return {};
    std::optional<Asset> read;
    // An account that cannot be read must not cost the page its bills, so the exception ends here.
    try {
        read = Asset::fromJson(*it);
    } catch (const std::exception& e) {
        qDebug() << "account detail: the answer's account was not read:" << e.what();
        return {};
    }
    if (!read || read->assetId != assetId) return {};
    // An empty list in the callback means there is nothing to write and counts as success.
    const record_store::Kept kept = record_store::storeList<Asset>(
        claim, record_store::Kind::Accounts, {*read},
        [](const QList<Asset>& fresh) { return fresh.isEmpty() || AssetDao().insertOrReplace(fresh.front()); });
    if (!kept) {
        qDebug() << "account detail: the refreshed account was not stored";
        return {};
    }
    // Hidden, finished, edited or deleted since the request left, the
    // account shows as the action left it.
    if (record_store::keptSome(kept)) return {true, AssetHelper::storedOf(claim.userId, read->assetId)};
    // The server's copy carries no installment plans: the page keeps the
    // known ones.
    read->installmentList.reset();
    return {true, read};
}

void AbsAssetDetailState::_showServerAccount(std::optional<Asset> account) {
    if (account && !account->installmentList) account->installmentList = _account.installmentList;
    // An empty account is refused there and the page keeps what it shows. The result is not
    // needed, because doRefresh redraws right afterwards.
    onChangeAsset(account);
}

QCoro::Task<> AbsAssetDetailState::doLoadMore() {
    // One page at a time: a second press during a load would ask for the same page and append it
    // twice.
    if (!_billList || _loadingMore) co_return;
    QPointer<AbsAssetDetailState> self(this);
    const qint64 assetId = _account.assetId;
    const int page = _nextPage;
    _loadingMore = true;
    // Swaps in a button in its loading state without redrawing the rest.
    _rebuildTrailer();
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await BillAPI().listByAsset(claim.userId, assetId, page);
    // Tests self first, so the members are not read once the page is gone; every later change to
    // the page depends on this result.
    const bool open = self && !isEnded() && assetId == _account.assetId;
    if (result.isSuccess()) {
        // A page that arrives after the page closed is still kept.
        const QList<Bill> bills = detailPageBills(result);
        _saveBillList(claim, bills);
        if (open && answer_store::holds(claim)) {
            _nextPage = page + 1;
            _billList->append(answer_store::asStored(bills));
            _moreOnServer = result.hasMore.value_or(false);
            _loadingMore = false;
            redraw();
        } else if (open) {
            // The claim no longer holds: nothing is appended, but the button has to come out of
            // its loading state.
            _loadingMore = false;
            redraw();
        }
    } else if (open) {
        // The page number stays as it was, so another press asks for the same page.
        _loadingMore = false;
        redraw();
    }
}

void AbsAssetDetailState::redraw() {
    if (!_billList) return;
    // The bar is built again only for a new name, while the header, trailer and bottom bar are
    // built on every call.
    if (_account.name.value_or(QString()) != _barTitle) _rebuildBar();

    QWidget* content = _scroll->widget();
    QWidget* header = buildHeader(content, _account);
    if (_header) {
        _headerHolder->removeWidget(_header);
        dropDetailWidget(_header);
    }
    _headerHolder->addWidget(header);
    _header = header;

    BillListModel* model = _rows->billModel();
    // The model is handed a list only when the object itself was replaced; a list changed in place
    // needs just a refresh.
    if (_shownList != _billList.get()) {
        model->setGroupedList(_billList.get());
        _shownList = _billList.get();
    } else {
        model->refresh();
    }
    // The number of rows may have changed, so the layout has to ask for the height again.
    _rows->updateGeometry();

    _rebuildTrailer();
    _rebuildBottom();
    emit redrawn();
}

void AbsAssetDetailState::_rebuildBar() {
    _barTitle = _account.name.value_or(QString());
    // The new bar may bring a new refresh button that knows nothing of a running refresh, so the
    // state is passed on once the bar is in place.
    const bool busy = _busyRuns > 0;
    AppBarOptions o;
    o.centerTitle = true;
    o.onTap = [this] { commonScrollToTop(_scroll); };
    o.scrollArea = _scroll;
    o.actions = getActions(this);
    QWidget* bar = AppTheme::buildAppBar(this, _barTitle, o);
    if (_bar) {
        _layout->removeWidget(_bar);
        dropDetailWidget(_bar);
    }
    _layout->insertWidget(0, bar);
    _bar = bar;
    if (_refreshButton) _refreshButton->updateRefreshState(busy);
}

void AbsAssetDetailState::_rebuildTrailer() {
    QWidget* content = _scroll->widget();
    auto* trailer = new QWidget(content);
    trailer->setObjectName(QStringLiteral("assetDetailTrailer"));
    auto* col = new QVBoxLayout(trailer);
    // The old button goes away with the old trailer, so the pointer is cleared before a new one
    // may be made.
    _loadMore = nullptr;
    if (showsLoadMore()) {
        col->setContentsMargins(0, 16, 0, 24);
        ProcessButtonOptions o;
        o.loading = _loadingMore;
        _loadMore = new ProcessButton(S::of().common_load_more(), [this] { unawaited(doLoadMore()); }, o, trailer);
        _loadMore->setObjectName(QStringLiteral("assetDetailLoadMore"));
        col->addWidget(_loadMore);
    } else {
        // Keeps the last bill clear of the bottom bar.
        col->setContentsMargins(0, 0, 0, 0);
        trailer->setFixedHeight(80);
    }
    if (_trailer) {
        _trailerHolder->removeWidget(_trailer);
        dropDetailWidget(_trailer);
    }
    _trailerHolder->addWidget(trailer);
    _trailer = trailer;
}

void AbsAssetDetailState::_rebuildBottom() {
    // Null means no bottom bar; an earlier one is still taken away, so a derived page can drop its
    // bar between two redraws.
    QWidget* bar = buildBottomActions(this);
    if (_bottomBar) {
        _bottomHolder->removeWidget(_bottomBar);
        dropDetailWidget(_bottomBar);
    }
    _bottomBar = bar;
    if (bar) _bottomHolder->addWidget(bar);
}
