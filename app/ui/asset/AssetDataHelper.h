#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/CurrencyExtra.h"

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>
#include <deque>

// A balance or bill row that could not be read back or written while a bill
// was applied to or taken off the balances.
class BalanceWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The stored accounts one user action touches, each read once, changed in
// memory and written once at the end, so that several changes to the same
// account (a bill moved within one account, two refunds into one account)
// add up instead of overwriting each other.
class AssetCache {
public:
    // The stored account, read on first use; null for an id below 1 or an
    // account that has no row.
    Asset* get(qint64 id);
    // Writes every account whose balance, principal, repaid total or last
    // payment time changed, in the order they were first read, and answers
    // them (through AssetDataHelper::saveMoved, with the bills whose unsent
    // change moved them). Throws BalanceWriteError when a row cannot be
    // written.
    QList<Asset> save(const QList<qint64>& unsentBills = {});

private:
    struct Entry {
        Asset asset;
        Json original;
    };
    // A deque: the records handed out keep their place while more are read.
    std::deque<Entry> _entries;
};

// The rows a deletion changed besides the deleted bill itself.
struct DeletionCompanions {
    // The refunds marked deleted with the bill they refund, as stored.
    QList<Bill> marked;
    // The bill a deleted refund was detached from, as stored.
    QList<Bill> detached;
};

// Keeps the account balances stored on this device in line with the bills
// between two server refreshes. Applying a bill and taking it off again are
// built from the same amounts, so a deleted bill leaves every balance
// exactly as it found it.
class AssetDataHelper {
public:
    // Undoes a deleted bill on the stored balances, detaches a refund from
    // the bill it refunds (that bill then has unsent changes) and marks
    // deleted the refunds of a refunded bill that are still there (one
    // already deleted here was undone then), so they go to the server with
    // the bill's deletion. `bill` is the stored row, read and marked deleted
    // in the caller's transaction: a screen's copy may be one deleted
    // already, or may name refunds the ledger no longer holds. Writes only:
    // the caller, once its transaction is committed, announces the accounts
    // it answers with announceChanges() and the rows named in `companions`.
    // Nothing happens while nobody is signed in. Throws BalanceWriteError
    // when a row cannot be read back or written.
    static QList<Asset> deleteSingleBill(const Bill& bill, DeletionCompanions* companions = nullptr);

    // What a spending, income, reimbursable, interest, refund, transfer or
    // repayment bill does to its accounts, added to (or with `undo` taken
    // off) the cached accounts. Accounts without a row are left out; other
    // bill types change nothing.
    static void applyBillEffect(const Bill& bill, AssetCache& cache, bool undo = false);

    // Deletes the user's account and, in the same transaction, the user's
    // debt bills, interest bills and transfers that name it; every other
    // bill of the user that names it keeps its row with that account id set
    // to -1. False, with nothing changed, on failure.
    static bool deleteAsset(const QString& userId, qint64 assetId);

    // The one place that writes balances moved on this device (a bill saved,
    // edited or deleted, a refund, a reimbursement or its undoing, a debt
    // road), in the caller's transaction: writes the accounts that differ
    // from their rows and notes them moved (record_store::markMoved), so
    // that an account list whose request left before keeps these balances.
    // `unsentBills`: the bills whose unsent change moved them; until the
    // server has them every list keeps these balances. Throws
    // BalanceWriteError when a row cannot be written.
    static void saveMoved(const QList<Asset>& accounts, const QList<qint64>& unsentBills = {});

    // Sends "asset.detail_change_single" for each changed account, then
    // "asset.refresh_local".
    static void announceChanges(const QList<Asset>& changed);

    // What a transfer takes from its source account: the amount plus a fee.
    static double get_transfer_from_asset_money(double money, double fee);
    // What a transfer brings to its target account: the converted amount of
    // its currency record, else the amount plus a coupon (a negative fee).
    // A currency record without a converted amount counts as none.
    static double get_transfer_target_asset_money(const std::optional<CurrencyExtra>& curr, double money,
                                                  double fee);

    // What a refund brings to an account in the account's currency: the
    // converted amount when the bill's currency record starts from another
    // currency, else the amount itself.
    static double getTargetAssetMoneyFromRefund(const std::optional<QString>& assetCurrency, double money,
                                                const std::optional<CurrencyExtra>& curr);

    // A new or edited debt bill on its debt record (in memory only): the
    // principal of a borrowing or lending, the repaid total of a repayment
    // or collection, and the balance kept on its own side of zero.
    static void handleDebtCurrentAssetData(qint64 billType, double money, Asset* record, double oldMoney);
    // A new or edited debt bill on its money accounts (with the interest of a
    // repayment or collection as `extraMoney`); the accounts are written
    // through saveMoved (with the unsent bills that moved them) and
    // answered. Throws BalanceWriteError when a row cannot be written.
    static QList<Asset> handleDebtAboutAssetData(qint64 billType, double money, double extraMoney, Asset* account,
                                                 Asset* oldAccount, double oldMoney,
                                                 const QList<qint64>& unsentBills = {});
    // The account text of a debt bill, when both accounts are known.
    static void handleDebtBillDesc(Bill& bill, const Asset* record, const Asset* account);

    // A debt record's balance from its principal and repaid total: a
    // borrowed record at or below zero, a lent one at or above.
    static double debtBalanceOf(const Asset& record);

private:
    static void _handleDeleteBillZhaiwuShouHuanKuan(const Bill& bill, AssetCache& cache);
    static void _handleDeleteBillDebtLoan(const Bill& bill, AssetCache& cache);
    static void _handleDeleteRefundByDeleteSource(const Bill& bill, AssetCache& cache, QList<Bill>& marked);
    static void _handleDeleteSourceByDeleteRefund(const Bill& bill, QList<Bill>& detached);
};
