/*
 * Shows the user's hidden accounts grouped by type, or a hint that opens a guide when there are
 * none. Opening the page or an account event reads the stored accounts first and asks the server
 * when no rows result or the last refresh is too old; a refresh by the user goes straight to the
 * server. A successful answer is put into the local store before it is shown. What is on screen
 * comes from _stat: it is rebuilt first, and _redraw then makes new widgets from it, so a change
 * to _stat stays unseen until _redraw runs.
 */
#include "ui/asset/preview/HideAssetListPage.h"

#include "account/AccountManager.h"
#include "build_settings.h"
#include "core/network/api/AssetAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "generated/l10n.h"
#include "ui/asset/AssetHelper.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/theme/AppTheme.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/webview/WebPages.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

HideAssetListPage::HideAssetListPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("hideAssetListPage"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _scroll = asset_item::buildListScroll(this, QStringLiteral("hideAssetList"));
    _layout->addWidget(_scroll, 1);
    // The first bar has to be built here: _redraw replaces the bar only when the help action and
    // the list disagree, and with no bar and no rows they agree. The scroll area must already
    // exist, as the bar is given it.
    _rebuildBar();
    _redraw();
}

QString HideAssetListPage::refreshKey() {
    // The status suffix keeps this time apart from the one the asset screen stores under the bare
    // key.
    return QStringLiteral("time_last_refresh_asset_") + QString::number(Asset::STATUS_HIDDEN);
}

BasePage::EventMap HideAssetListPage::initEventBus() {
    // Neither event forces a request: the stored rows are read again at once, and _doRefresh
    // decides whether the server is needed.
    auto normal = [this](const EventPayload&) { _autoRefresh(); };
    return {{QStringLiteral("asset.refresh_local"), normal}, {QStringLiteral("asset.submit"), normal}};
}

void HideAssetListPage::onStart() {
    QTimer::singleShot(0, this, [this] { _autoRefresh(); });
}

// The flag must be set before the call. _doRefresh reads it only ahead of its co_await, so an
// _autoRefresh that clears it later does not alter a request already on its way.
QCoro::Task<> HideAssetListPage::refreshByUser() {
    _forceRefresh = true;
    return _doRefresh();
}

namespace hide_asset_list_detail {

// The user's hidden accounts as stored.
QList<Asset> loadFromDB(const QString& userId) {
    // A failed read looks like an empty list, which makes _doRefresh ask the server.
    return AssetDao()
        .listAll(QStringList{QStringLiteral("userid"), QStringLiteral("status")}, {userId, Asset::STATUS_HIDDEN},
                 {{QStringLiteral("type")}})
        .value_or(QList<Asset>());
}

}  // namespace hide_asset_list_detail

void HideAssetListPage::_autoRefresh() {
    _forceRefresh = false;
    unawaited(_doRefresh());
}

void HideAssetListPage::_setBusy(bool busy) {
    if (_refreshButton) _refreshButton->updateRefreshState(busy);
}

QCoro::Task<> HideAssetListPage::_doRefresh() {
    QPointer<HideAssetListPage> self(this);
    if (isEnded()) co_return;
    // Without a login the page is emptied, so no rows of an earlier user stay on screen.
    if (!AccountManager::isLogin()) {
        _stat.setAssetList({}, true, false, CurrencyMap());
        _redraw();
        co_return;
    }
    const QString uid = AccountManager::userId();
    _setBusy(true);
    // A forced refresh skips this and leaves the present rows up until the answer comes.
    if (!_forceRefresh) {
        _updateList(hide_asset_list_detail::loadFromDB(uid));
        _redraw();
    }
    // Stored rows are enough when there is at least one and the last refresh lies within
    // kRefreshInterval. With no rows the server is asked however recent that refresh was.
    if (!_forceRefresh && !_stat.itemList.isEmpty() && !functions::isExpired(refreshKey(), kRefreshInterval)) {
        _setBusy(false);
        co_return;
    }
    ++_running;
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    // Without force it refreshes the stored list: the program's own request.
    QCoro::Task<APIResult> request =
        background_requests::sendAs(!_forceRefresh, [&] { return AssetAPI().list(uid, Asset::STATUS_HIDDEN); });
    const APIResult result = co_await std::move(request);
    // Null after a failure: list then stays unset, nothing is stored and the rows on screen
    // remain.
    const auto* answer = result.isSuccess() ? result.dataAs<std::vector<Asset>>() : nullptr;
    // Stored whatever became of the page; the hidden accounts of a user who
    // left are neither stored nor shown.
    std::optional<QList<Asset>> list;
    record_store::Kept kept;
    if (answer && answer_store::holds(claim)) {
        list = QList<Asset>(answer->begin(), answer->end());
        kept = record_store::storeAccounts(claim, *list, Asset::STATUS_HIDDEN);
        // The time is stamped only after a successful store. Otherwise an expired time stays
        // expired, and the next unforced refresh asks again.
        if (kept)
            answer_store::stamp(claim, refreshKey());
        else
            qDebug() << "hidden accounts: the refreshed accounts were not stored";
    }
    // From here on members are used, so a destroyed page has to leave first. Its answer has been
    // dealt with above.
    if (!self) co_return;
    --_running;
    if (list && !isEnded()) {
        // An account shown again or deleted since the request left is no
        // longer listed here.
        _updateList(record_store::keptSome(kept) ? hide_asset_list_detail::loadFromDB(claim.userId) : *list);
        _redraw();
    }
    _setBusy(false);
}

void HideAssetListPage::_updateList(const QList<Asset>& list) {
    // Debts are switched off, so they get neither header nor row: a user whose hidden accounts are
    // all debts sees the empty hint.
    _stat.setAssetList(list, true, false, CurrencyConvertor::loadCurrencyMap(list));
}

void HideAssetListPage::_rebuildBar() {
    const S s = S::of();
    // Read before the button is replaced, so that a rebuild during a refresh can pass the busy
    // state to the new button.
    const bool busy = _refreshButton && _refreshButton->isRefreshing();
    AppBarOptions o;
    o.centerTitle = true;
    o.onTap = [this] { commonScrollToTop(_scroll); };
    o.scrollArea = _scroll;
    if (!DeviceUtils::isRefreshIndicatorEnabled()) {
        _refreshButton = new VLRefreshAppBarButton([this] { unawaited(refreshByUser()); });
        _refreshButton->setObjectName(QStringLiteral("hideAssetRefresh"));
        o.actions << _refreshButton;
    }
    if (!_stat.itemList.isEmpty()) {
        auto* help = new QToolButton();
        help->setObjectName(QStringLiteral("hideAssetHelp"));
        help->setAutoRaise(true);
        help->setText(QStringLiteral("?"));
        help->setToolTip(s.common_help());
        connect(help, &QToolButton::clicked, this, [this] { _openGuide(); });
        o.actions << help;
    }
    QWidget* bar = AppTheme::buildAppBar(this, s.asset_title_hide(), o);
    // Deletion is deferred because the rebuild can run inside a click on this very bar: a refresh
    // tapped without a login reaches _redraw before the click returns.
    if (_bar) _bar->deleteLater();
    _layout->insertWidget(0, bar);
    _bar = bar;
    _setBusy(busy);
}

void HideAssetListPage::_redraw() {
    // The help action shows only beside a list.
    const bool hadHelp = _bar && _bar->findChild<QToolButton*>(QStringLiteral("hideAssetHelp"));
    // True in two cases: help is shown but the list is now empty, or help is absent and rows have
    // arrived. Otherwise the bar is kept.
    if (hadHelp == _stat.itemList.isEmpty()) _rebuildBar();

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("hideAssetListContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 0, 12, 0);
    col->setSpacing(0);
    if (_stat.itemList.isEmpty()) {
        auto* block = new TapArea(content);
        block->setObjectName(QStringLiteral("hideAssetEmpty"));
        auto* blockCol = new QVBoxLayout(block);
        blockCol->setSpacing(12);
        blockCol->addWidget(new EmptyListHintWidget(S::of().asset_hide_empty(), std::nullopt, block));
        auto* guide = new QLabel(S::of().asset_hide_guide(), block);
        guide->setObjectName(QStringLiteral("hideAssetGuide"));
        guide->setTextFormat(Qt::PlainText);
        guide->setAlignment(Qt::AlignCenter);
        buildHintTextStyle().applyTo(guide);
        QFont f = guide->font();
        f.setUnderline(true);
        guide->setFont(f);
        blockCol->addWidget(guide);
        // The tap belongs to the whole block, so the hint opens the guide as well as the
        // underlined text.
        block->setOnTap([this] { _openGuide(); });
        col->addStretch(1);
        col->addWidget(block, 0, Qt::AlignHCenter);
        col->addStretch(1);
    } else {
        asset_item::AssetActions actions;
        actions.editCallback = [this](const Asset& a) { AssetHelper::gotoEdit(this, a); };
        actions.deleteCallback = [this](const Asset& a) { AssetHelper::delete_(this, a); };
        actions.hideCallback = [this](const Asset& a) { unawaited(AssetHelper::toggleVisible(this, a)); };
        actions.sortCallback = [this](const Asset& a) {
            // The -1 stands for no sub-type filter, so accounts of the type are sorted together.
            // With no sort route set, the action does nothing.
            if (const auto& sort = AssetRoutes::instance().assetSort) gotoPage(this, sort(a.type, -1, a.status));
        };
        // The const view keeps the loop from detaching the list, which would copy the accounts if
        // its data were shared.
        for (const AssetItem& item : std::as_const(_stat.itemList)) {
            if (item.isGroupHeader()) {
                col->addSpacing(12);
                col->addWidget(new AssetGroupCommonWidget(_stat, item, false, {}, content));
            } else if (item.asset) {
                col->addWidget(asset_item::buildAssetItem(
                    content, *item.asset, [this](const Asset& a) { AssetHelper::gotoDetail(this, a); }, actions));
            }
        }
        col->addSpacing(36);
        col->addStretch(1);
    }

    asset_item::swapListContent(_scroll, _content, content);
}

void HideAssetListPage::_openGuide() {
    openWebPage(this, S::of().asset_title_hide(),
                QString::fromUtf8(build_settings::kDocsHost) + QStringLiteral("assets/hide_asset.html"));
}
