/*
 * Shows the user's accounts from the database first and asks the server when that copy is empty or
 * too old, or when a refresh is forced. Start, events and the refresh button all lead to
 * _doRefresh, which fills _stat through _updateList and lets _redraw rebuild the content from it.
 * Currency conversion runs on the side and redraws once its result arrives. Taps on rows and
 * buttons are passed on to AssetHelper and the route tables.
 */
#include "ui/asset/preview/AssetListPage.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/api/AssetAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/asset/AssetHelper.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/common/velmora_dialog.h"
#include "ui/home/home_buttons.h"
#include "ui/settings/settings_providers.h"
#include "ui/theme/AppTheme.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/platform_utils.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace asset_list_detail {

// The user's shown accounts as stored, debt records included.
QList<Asset> loadFromDB(const QString& userId) {
    return AssetDao().listAllAssets(userId, Asset::STATUS_SHOWN, true);
}

}  // namespace asset_list_detail

AssetListPage::AssetListPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("assetListPage"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _scroll = asset_item::buildListScroll(this, QStringLiteral("assetList"));
    _layout->addWidget(_scroll, 1);
    // Draws from the still empty _stat, so the scroll area has content before the first refresh
    // has run.
    _redraw();
}

AssetListPage::~AssetListPage() = default;

void AssetListPage::_watchMultiCurrency() {
    auto holder = settings_page::multiCurrencyProvider(AccountManager::userId()).watch();
    // The provider belongs to one user id, so this runs at the start and again when the account
    // changes. Assigning the new watch drops the one on the previous user's switch.
    _multiCurrencyWatch = std::make_unique<NotifierWatch>(*holder, [this] { _redraw(); }, holder);
}

BasePage::EventMap AssetListPage::initEventBus() {
    // A normal event reloads the stored list and reaches the server only if _doRefresh finds that
    // necessary; the forced event skips the stored list and goes straight to the request.
    auto normal = [this](const EventPayload&) { _autoRefresh(false); };
    return {{QStringLiteral("asset.submit"), normal},
            {QStringLiteral("asset.refresh_local"), normal},
            {QStringLiteral("asset.refresh_force"), [this](const EventPayload&) { _autoRefresh(true); }},
            {QStringLiteral("account.change"),
             [this](const EventPayload& p) {
                 _watchMultiCurrency();  // the switch is the new user's
                 // The pointer form of any_cast gives null for a payload that is not a bool, where
                 // the reference form would throw. Only a payload of true forces a request.
                 const bool* loggedIn = std::any_cast<bool>(&p);
                 _autoRefresh(loggedIn && *loggedIn);
             }},
            {QStringLiteral("install_refresh_loc"), normal}};
}

void AssetListPage::onStart() {
    _watchMultiCurrency();
    // The phone layout's home bar carries the actions; elsewhere the page
    // has its own bar.
    if (!Responsive::isMobile(this)) {
        const S s = S::of();
        AppBarOptions o;
        o.centerTitle = true;
        o.onTap = [this] { scrollToTop(); };
        o.scrollArea = _scroll;
        // A signed-out user gets the add button alone, as refreshing and hidden accounts both need
        // a user.
        if (AccountManager::isLogin()) {
            // The button is made only where the device has no refresh indicator. Elsewhere
            // _refreshButton stays null, which _setBusy allows for.
            if (!DeviceUtils::isRefreshIndicatorEnabled()) {
                _refreshButton = new VLRefreshAppBarButton([this] { unawaited(refreshByUser()); });
                _refreshButton->setObjectName(QStringLiteral("assetRefresh"));
                o.actions << _refreshButton;
            }
            o.actions << homeBarButton(
                nullptr, HomeIcon::EyeOff, s.asset_title_hide(),
                [this] { gotoPage(this, HomeRoutes::instance().hideAssetList()); },
                QStringLiteral("assetHiddenAction"));
        }
        o.actions << homeBarButton(nullptr, HomeIcon::Add, s.asset_add(), [this] { _chooseAssetAddType(); },
                                   QStringLiteral("assetAddAction"));
        // The scroll area is in the layout since the constructor, so the bar has to be inserted at
        // 0 to sit above it.
        _layout->insertWidget(0, AppTheme::buildAppBar(this, s.asset_title(), o));
    }
    // After the first frame, so the page shows before any work.
    QTimer::singleShot(0, this, [this] { _autoRefresh(false); });
}

QCoro::Task<> AssetListPage::refreshByUser() {
    // Set before the coroutine starts, because _doRefresh reads it on its way to the first wait.
    // The task is returned so that a caller can wait for the end, which _autoRefresh does not do.
    _forceRefresh = true;
    return _doRefresh();
}

void AssetListPage::_autoRefresh(bool force) {
    _forceRefresh = force;
    unawaited(_doRefresh());
}

void AssetListPage::scrollToTop() { commonScrollToTop(_scroll); }

void AssetListPage::_setBusy(bool busy) {
    if (_refreshButton) _refreshButton->updateRefreshState(busy);
}

QCoro::Task<> AssetListPage::_doRefresh() {
    // The page can be destroyed while the request is under way, and the coroutine still goes on to
    // store the answer. After the wait, members may be touched only once self has been checked.
    QPointer<AssetListPage> self(this);
    if (isEnded()) co_return;
    if (!AccountManager::isLogin()) {
        // Nothing stored or asked for a signed-out user.
        _updateList({}, CurrencyMap(), true);
        _redraw();
        co_return;
    }
    const QString uid = AccountManager::userId();
    // Copied before the first wait, so another refresh that sets _forceRefresh meanwhile does not
    // change the course of this one.
    const bool force = _forceRefresh;
    _setBusy(true);
    bool localEmpty = true;
    if (!force) {
        QList<Asset> local = asset_list_detail::loadFromDB(uid);
        localEmpty = local.isEmpty();
        const CurrencyMap map = CurrencyConvertor::loadCurrencyMap(local);
        // An empty local list starts no conversion, since the request below is about to bring the
        // real accounts.
        _updateList(std::move(local), map, !localEmpty);
        _redraw();
    }
    // A filled list whose last refresh lies within the interval is enough. An empty one goes to
    // the server even within the interval, so a fresh stamp cannot leave the page without
    // accounts.
    if (!force && !localEmpty && !functions::isExpired(QString::fromLatin1(kRefreshKey), getRefreshInterval())) {
        _setBusy(false);
        co_return;
    }
    ++_running;
    // Taken before the request leaves, so that after the wait holds() can tell whether the answer
    // still belongs to the user who asked.
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    // Without force it refreshes the stored list: the program's own request.
    QCoro::Task<APIResult> request = background_requests::sendAs(!force, [&] { return AssetAPI().list(uid, 0); });
    const APIResult result = co_await std::move(request);
    // Counted down before the result is examined, so that failure and success both pass through
    // it.
    if (self) --_running;
    // The accounts of a user who left are neither stored nor shown.
    if (!result.isSuccess() || !answer_store::holds(claim)) {
        if (self) _setBusy(false);
        co_return;
    }
    const auto* answer = result.dataAs<std::vector<Asset>>();
    QList<Asset> list = answer ? QList<Asset>(answer->begin(), answer->end()) : QList<Asset>();
    // Stored even when the screen has gone meanwhile.
    const record_store::Kept kept = record_store::storeAccounts(claim, list, Asset::STATUS_SHOWN);
    // The refresh time is stamped only when storing worked. Otherwise the old list would pass as
    // fresh, and no unforced refresh would ask again until the interval ran out.
    if (kept)
        answer_store::stamp(claim, QString::fromLatin1(kRefreshKey));
    else
        qDebug() << "asset list: the refreshed accounts were not stored";
    if (!self || isEnded()) co_return;
    _setBusy(false);
    // An account hidden, edited or deleted since the request left shows as
    // the action left it.
    if (record_store::keptSome(kept)) list = asset_list_detail::loadFromDB(claim.userId);
    const CurrencyMap map = CurrencyConvertor::loadCurrencyMap(list);
    _updateList(std::move(list), map, true);
    _redraw();
}

void AssetListPage::_updateList(QList<Asset>&& list, const CurrencyMap& map, bool convert) {
    // The list has to be set first, because needConvertCurrency() answers for the accounts _stat
    // holds. A map with more than one entry starts a conversion even if that says no; with a
    // single entry it alone decides.
    _stat.setAssetList(std::move(list), true, false, map);
    if (convert && (_stat.needConvertCurrency() || map.size() > 1)) unawaited(_convert(map));
}

QCoro::Task<> AssetListPage::_convert(CurrencyMap map) {
    // The map parameter is a copy because this coroutine outlives the caller's map, and the page
    // is held weakly for the same reason. Without a result the figures stay as they were drawn.
    QPointer<AssetListPage> self(this);
    const std::optional<CurrencyMap> converted = co_await CurrencyConvertor::startConvert(map);
    if (!self || !converted) co_return;
    _stat.currencyMap = converted;
    _redraw();
}

void AssetListPage::_redraw() {
    // The content is rebuilt as a whole and not patched, so a change to _stat becomes visible only
    // through another call of _redraw. The old content stays in place until the swap at the end.
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("assetListContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 12, 12, 0);
    col->setSpacing(0);
    col->addWidget(new AssetTopHeaderWidget(_stat, content));
    if (QWidget* debts = asset_item::buildDebtLoanTopHeader(content, _stat)) col->addWidget(debts);

    asset_item::AssetActions actions;
    actions.editCallback = [this](const Asset& a) { AssetHelper::gotoEdit(this, a); };
    actions.deleteCallback = [this](const Asset& a) { AssetHelper::delete_(this, a); };
    actions.hideCallback = [this](const Asset& a) { _onHideAsset(a); };
    actions.sortCallback = [this](const Asset& a) { _onSortAsset(a); };
    for (int i = 0; i < _stat.itemList.size(); ++i) {
        const AssetItem& item = _stat.itemList.at(i);
        if (item.isGroupHeader()) {
            // Holding the index is enough, because each _updateList is followed at once by a
            // _redraw, which makes new toggles for the new list.
            auto toggle = [this, i] {
                _stat.toggleGroupVisible(i);
                // Not inside the header's own click: it goes with the redraw.
                QTimer::singleShot(0, this, [this] { _redraw(); });
            };
            col->addSpacing(12);
            if (item.type == Asset::TYPE_CREDIT && _stat.installmentTotal > 0)
                col->addWidget(new AssetGroupCreditWidget(_stat, item, !item.visible, _stat.installmentTotal, toggle,
                                                          content));
            else
                col->addWidget(new AssetGroupCommonWidget(_stat, item, !item.visible, toggle, content));
        } else if (item.asset && item.visible) {
            // Accounts of a folded group stay in itemList with visible off and get no widget, so
            // toggling needs no reload.
            col->addWidget(asset_item::buildAssetItem(content, *item.asset, [this](const Asset& a) { AssetHelper::gotoDetail(this, a); },
                                                      actions));
        }
    }
    if (_stat.itemList.isEmpty()) {
        // Signed out there is no switch to point to: accounts need an account.
        auto* hint = new QLabel(AccountManager::isLogin() ? S::of().asset_close_guide() : S::of().asset_not_login_hint(),
                                content);
        hint->setObjectName(QStringLiteral("assetCloseGuide"));
        hint->setTextFormat(Qt::PlainText);
        hint->setWordWrap(true);
        hint->setAlignment(Qt::AlignCenter);
        buildHintTextStyle().applyTo(hint);
        col->addSpacing(24);
        col->addWidget(hint);
    } else {
        col->addSpacing(36);
    }
    col->addStretch(1);

    asset_item::swapListContent(_scroll, _content, content);
}


void AssetListPage::_onHideAsset(const Asset& asset) {
    const S s = S::of();
    platform_utils::DialogReactOptions o;
    QPointer<AssetListPage> self(this);
    // The dialog can outlast both the row and the page, so the account is copied and the page held
    // weakly.
    o.confirmCallback = [self, asset] {
        if (self) unawaited(AssetHelper::toggleVisible(self, asset));
    };
    platform_utils::showDialogReact(
        this, s.asset_hide(),
        QStringLiteral("隐藏这个资产后，将无法在资产列表看到，也无法在记账界面选择，但是可以在右上角 \"已隐藏资产\" 列表查看"),
        o);
}

void AssetListPage::_onSortAsset(const Asset& asset) {
    // The sort screen is a function held by AssetRoutes; while none is set, the action does
    // nothing.
    if (const auto& sort = AssetRoutes::instance().assetSort) gotoPage(this, sort(asset.type, -1, 0));
}

void AssetListPage::_chooseAssetAddType() {
    // The add button is there for signed-out users too, so the login is checked at the tap.
    if (!AccountManager::checkLogin()) return;
    if (const auto& open = AssetRoutes::instance().chooseAssetAddType) open(this);
}
