#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/CurrencyExtra.h"

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

// A balance or bill row that could not be written while undoing a bill.
class BalanceWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Keeps the account balances stored on this device in line with the bills
// between two server refreshes.
class AssetDataHelper {
public:
    // Undoes a deleted bill (already marked deleted) on the stored balances,
    // detaches a refund from the bill it refunds and removes the refunds of
    // a refunded bill. Writes only: the caller runs it inside its own
    // transaction and, once that is committed, announces the accounts it
    // answers with announceChanges(). Nothing happens while nobody is
    // signed in. Throws BalanceWriteError when a row cannot be read back or
    // written.
    static QList<Asset> deleteSingleBill(const Bill& bill);

    // Sends "asset.detail_change_single" for each changed account, then
    // "asset.refresh_local".
    static void announceChanges(const QList<Asset>& changed);

    // What a refund brings to an account in the account's currency: the
    // converted amount when the bill's currency record starts from another
    // currency, else the amount itself.
    static double getTargetAssetMoneyFromRefund(const std::optional<QString>& assetCurrency, double money,
                                                const std::optional<CurrencyExtra>& curr);

private:
    static void _handleDeleteBillAsset(const Bill& bill, QList<Asset>& changed);
    static void _handleDeleteBillTransfer(const Bill& bill, QList<Asset>& changed);
    static void _handleDeleteBillZhaiwuShouHuanKuan(const Bill& bill, QList<Asset>& changed);
    static void _handleDeleteBillDebtLoan(const Bill& bill, QList<Asset>& changed);
    static void _handleDeleteRefundByDeleteSource(const Bill& bill, QList<Asset>& changed);
    static void _handleDeleteSourceByDeleteRefund(const Bill& bill);
};
