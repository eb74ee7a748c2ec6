#pragma once

#include "bean/Asset.h"
#include "bean/AssetType.h"
#include "bean/Bank.h"
#include "bean/Card.h"
#include "database/BaseDao.h"

// The user's accounts. A credit account's last payment time, once stored,
// is kept when a server copy is saved over it.
class AssetDao : public BaseDao<Asset> {
public:
    QString getTableName() const override { return QStringLiteral("user_asset"); }
    bool beforeUpdate(const Json& stored, Json& columns) const override;

    // Replaces the user's accounts of one status by the server's list, filed
    // under that user (and saves their installment plans) in one
    // transaction; false, with the old accounts kept, on failure. With
    // keepDebtLoan the stored debt and loan records of that status stay (the
    // account picker does not list them).
    bool savePreviewList(const QString& userId, const QList<Asset>& assets, qint64 status,
                         bool keepDebtLoan = false) const;
    // By type; status below 0 means every status. Credit accounts carry
    // their installment plans.
    QList<Asset> listAllAssets(const QString& userId, qint64 status, bool includeDebtLoan) const;
    // Debts (money borrowed) or loans (money lent), open or finished.
    QList<Asset> listDebtLoan(const QString& userId, bool debts, bool finished) const;
    // One account; a credit account with its installment plans.
    std::optional<Asset> findById(const Json& id) const;
    // Stores each of the user's accounts' position in the list as its sort,
    // in one transaction; nothing else of a stored row changes, and an
    // account no longer stored is left out. False, with the old order kept,
    // on failure.
    bool reOrder(const QString& userId, const QList<qint64>& assetIds) const;
    QList<Asset> listBySType(const QString& userId, qint64 stype) const;

private:
    void _attachInstallments(Asset& asset) const;
};

// The catalogue of account kinds; listed whole and replaced whole.
class AssetTypeDao : public BaseDao<AssetTypeWrapper> {
public:
    QString getTableName() const override { return QStringLiteral("asset_type"); }
};

// The bank catalogue.
class BankDao : public BaseDao<Bank> {
public:
    QString getTableName() const override { return QStringLiteral("bank"); }
    // Banks any of whose names contains the text as typed ("%" and "_" are
    // plain characters), in stored order.
    QList<Bank> search(const QString& text) const;
};

// The card-number notebook.
class CardDao : public BaseDao<Card> {
public:
    QString getTableName() const override { return QStringLiteral("user_card"); }
    // Sets the places of the user's cards in the order given, and nothing
    // else of them: what was stored since the order was read stays.
    bool reOrder(const QString& userId, const QList<qint64>& cardIds) const;
};
