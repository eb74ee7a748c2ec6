#pragma once

#include "bean/Asset.h"
#include "ui/common/AbsListSheet.h"

#include <QString>
#include <functional>
#include <optional>

class OverlayRoute;

// One row of the account picker: an account, the "no account" row, or the
// row shown when the user has no account at all.
struct ChooseAssetItem {
    std::optional<Asset> asset;
    bool isEmpty = false;
    bool isNull = false;
};

// What a caller asks of the account picker.
struct ChooseAssetOptions {
    std::optional<QString> title;      // none: "选择扣款账户"
    std::optional<QString> emptyHint;  // shown when no row at all remains
    bool canChooseNull = false;
    qint64 assetType = -1;   // -1: every type
    qint64 assetStatus = 0;  // below 0: every status
};

// The one account picker. It never closes itself: the caller closes it in
// the choice callback (nothing for the "no account" row) and then uses the
// account.
class ChooseAssetSheetWidget : public AbsListSheet<ChooseAssetItem> {
    Q_OBJECT
public:
    using OnChoose = std::function<void(std::optional<Asset> asset)>;
    using Options = ChooseAssetOptions;

    // Freshness stamp shared with the asset list screen.
    static constexpr const char* kRefreshKey = "time_last_refresh_asset";
    static constexpr qint64 kRefreshIntervalMs = 43'200'000;

    explicit ChooseAssetSheetWidget(OnChoose onChoose, Options options = {}, QWidget* parent = nullptr);

    // Opens the picker as a bottom sheet over the context's window.
    static OverlayRoute* show(QWidget* context, OnChoose onChoose, Options options = {});

    const Options& options() const { return _options; }
    // The rows the accounts give, in the order shown.
    static List filterList(const QList<Asset>& assets, bool canChooseNull, qint64 assetType);

protected:
    EventMap initEventBus() override;
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildItem(const ChooseAssetItem& item, int index) override;
    std::vector<ActionItem> buildActions() override;

private:
    void _choose(std::optional<Asset> asset);
    QWidget* _buildNull();
    QWidget* _buildEmpty();
    void _chooseAssetAddType();

    OnChoose _onChoose;
    Options _options;
};
