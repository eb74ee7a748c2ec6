#pragma once

#include "bean/AssetType.h"
#include "bean/Bank.h"
#include "ui/common/AbsListSheet.h"

#include <QString>
#include <functional>
#include <optional>

class OverlayRoute;

// The picker of the kind of a new account: the server's kinds (at most
// every 12 hours) under their section headers, and an entry that starts a
// credit-card installment plan. The kinds tied to a bank ask for the bank
// first, so they never reach the callback without one. It never closes
// itself: the caller closes it in the callback.
class ChooseAssetTypeSheetWidget : public AbsListSheet<AssetTypeWrapper> {
    Q_OBJECT
public:
    using OnChoose = std::function<void(const AssetType& type, const std::optional<Bank>& bank)>;

    static constexpr const char* kRefreshKey = "time_refresh_assettypev3";
    static constexpr qint64 kRefreshIntervalMs = 43'200'000;

    ChooseAssetTypeSheetWidget(const QString& title, OnChoose onChoose, QWidget* parent = nullptr);

    // Opens the picker at full height (a dialog on desktop widths).
    static OverlayRoute* show(QWidget* context, OnChoose onChoose);

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildTitle(const QString& title, const std::optional<QString>& subtitle) override;
    QWidget* buildItem(const AssetTypeWrapper& item, int index) override;

private:
    void _choose(const AssetType& type, const std::optional<Bank>& bank);
    void _chooseBank(const AssetType& type);
    void _openInstallment();

    OnChoose _onChoose;
};
