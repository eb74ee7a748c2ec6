#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "ui/widget/TapArea.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class SubmitBillPage;
class VLSwitchWidget;

// The rounded, outlined card of the transfer form; a tap on it reports.
class TransferCard : public TapArea {
    Q_OBJECT
public:
    explicit TransferCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

// One side of the transfer form: the account's icon, name and what it holds
// (less what its running instalment plans still owe), or the side's
// placeholder in the hint colour. A tap opens the picker for the side.
class TransferAssetCard : public TransferCard {
    Q_OBJECT
public:
    TransferAssetCard(const QString& placeholder, QWidget* parent = nullptr);
    void setAsset(const std::optional<Asset>& asset);
    // The whole name (the label may show it cut).
    QString nameText() const;
    QString moneyText() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void _restyle();
    void _elideName();

    QString _placeholder;
    std::optional<Asset> _asset;
    QHBoxLayout* _row;
    QWidget* _icon = nullptr;
    QLabel* _name;
    QLabel* _money;
};

// The body of the entry screen's transfer tab: the account the money leaves
// and the one it enters, kept in the screen's out and in account holders, a
// swap button, and the repayment switch offered when the money goes to a
// credit card. It saves nothing; the screen hears the repayment flag
// through the callback after every change.
class TransferPage : public QWidget {
    Q_OBJECT
public:
    enum class Side { From, To };
    // The one-time repayment tip, once per installation.
    static inline const QString kHuankuanTipKey = QStringLiteral("sys_credit_huankuan");

    TransferPage(SubmitBillPage* page, std::optional<qint64> transferInAssetId, std::optional<Bill> editBill,
                 std::function<void(bool)> onHuankuanChanged, QWidget* parent = nullptr);

    // Loads the accounts the form starts with; the screen calls it once
    // it is shown.
    void start();

    bool canHuankuan() const { return _canHuankuan; }
    // The flag the screen hears: offered and switched on.
    bool huankuan() const { return _canHuankuan && _isHuankuan; }

private:
    void _loadInitAsset(qint64 assetId, Side side);
    void _onSetAsset(const std::optional<Asset>& asset, Side side);
    void _switchAsset();
    void _toggleIsHunaKuan();
    void _callback();
    void _showHuanKuanTips();
    void _onSameAsset();
    void _showChooseAssetSheet(Side side);
    void _refresh();
    QWidget* _buildSwitchButton();
    QWidget* _buildHuankuanLayout();

    QPointer<SubmitBillPage> _page;
    const std::optional<qint64> _transferInAssetId;
    const std::optional<Bill> _editBill;
    std::function<void(bool)> _onHuankuanChanged;
    bool _canHuankuan = false;
    bool _isHuankuan = false;

    TransferAssetCard* _fromCard;
    TransferAssetCard* _toCard;
    QWidget* _huankuanGap;
    QWidget* _huankuanCard;
    VLSwitchWidget* _switch = nullptr;
};
