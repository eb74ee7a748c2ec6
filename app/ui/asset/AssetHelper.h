#pragma once

#include "bean/Asset.h"

#include <QCoroTask>
#include <QPointer>
#include <functional>
#include <optional>

class QWidget;

// The one place an account is deleted or opened for editing from.
class AssetHelper {
public:
    // Warns, asks for the typed code, deletes on the server, then locally
    // with the account's bills, and tells the screens.
    static void delete_(QWidget* context, const Asset& asset, std::function<void()> successCallback = {});
    static void showDeleteConfirmDialog(QWidget* context, const Asset& asset, std::function<void()> successCallback);
    // The form that fits the account's kind; nothing for other kinds.
    static void gotoEdit(QWidget* context, const Asset& asset);
    // The detail page of a credit card or of a funds, prepaid or investment
    // account; nothing for other kinds.
    static void gotoDetail(QWidget* context, const Asset& asset);
    // Hides a shown account or shows a hidden one on the server, behind the
    // loading dialog; once the server took it, writes the new visibility
    // onto the stored account and tells the lists.
    static QCoro::Task<> toggleVisible(QWidget* context, Asset asset);
    // The user's stored account with this id; nothing for an account the
    // ledger does not hold for that user.
    static std::optional<Asset> storedOf(const QString& userId, qint64 assetId);
    // Writes the status (shown, hidden, finished) onto the user's stored
    // account, read in the same transaction, and nothing else of it: what
    // the ledger came to hold since a screen took its copy (the server's
    // list, the balance of a bill deleted meanwhile) stays. Nothing is
    // written while that user is not the one signed in, nor when the ledger
    // no longer holds the account for them. For a status the server has
    // taken: an account list that left before keeps the row as stored. The
    // account as now stored, or nothing.
    static std::optional<Asset> storeStatus(const QString& userId, qint64 assetId, qint64 status);
    // The server changed balances behind the stored ones (it removed bills):
    // the asset screens shown ask it at once, and any opened later asks it
    // too instead of trusting the last refresh.
    static void refreshForce();

private:
    static QCoro::Task<> _doDelete(Asset asset, std::function<void()> successCallback);
    // Removes the user's account and its bills here. False, with nothing
    // announced, when the local rows could not be removed.
    static bool _afterDelete(const QString& userId, const Asset& asset, const std::function<void()>& successCallback);
};
