#pragma once

#include "bean/Asset.h"
#include "ui/asset/preview/AssetStat.h"
#include "ui/base/BasePage.h"
#include "ui/home/HomeRoutes.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>
#include <optional>

class NotifierWatch;
class QScrollArea;
class QVBoxLayout;
class VLRefreshAppBarButton;

// The asset screen: the totals, the borrowed and lent cards and the shown
// accounts grouped by kind. Local rows first; the server when the local
// list is empty, the user asks, or the last refresh is too old.
class AssetListPage : public BasePage, public IHomeListState {
    Q_OBJECT
public:
    static constexpr const char* kRefreshKey = "time_last_refresh_asset";

    explicit AssetListPage(QWidget* parent = nullptr);
    ~AssetListPage() override;

    // Two hours on desktops (there is no pull gesture to ask sooner).
    static qint64 getRefreshInterval() { return 7'200'000; }

    QCoro::Task<> refreshByUser() override;
    bool isEmpty() const override { return _stat.itemList.isEmpty(); }
    void scrollToTop() override;

    const AssetStat& stat() const { return _stat; }
    // Whether a refresh is waiting for the server (tests).
    bool isRefreshing() const { return _running > 0; }
    QWidget* content() const { return _content; }

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    void _autoRefresh(bool force);
    QCoro::Task<> _doRefresh();
    void _updateList(QList<Asset>&& list, const CurrencyMap& map, bool convert);
    QCoro::Task<> _convert(CurrencyMap map);
    void _redraw();
    void _setBusy(bool busy);
    void _onHideAsset(const Asset& asset);
    void _onSortAsset(const Asset& asset);
    void _chooseAssetAddType();
    void _watchMultiCurrency();

    AssetStat _stat;
    bool _forceRefresh = false;
    int _running = 0;
    QVBoxLayout* _layout = nullptr;
    QScrollArea* _scroll = nullptr;
    QPointer<QWidget> _content;
    QPointer<VLRefreshAppBarButton> _refreshButton;
    // Money signs depend on the user's multi-currency switch.
    std::unique_ptr<NotifierWatch> _multiCurrencyWatch;
};
