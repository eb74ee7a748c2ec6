#pragma once

#include "bean/Asset.h"
#include "bean/AssetDiffParams.h"
#include "core/network/AbsRequest.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

// The asset area: accounts, debts and loans, and the choice lists of account
// types and banks.
class AssetAPI {
public:
    // Status 0 shown accounts, 2 hidden ones.
    QCoro::Task<APIResult> list(const QString& uid, int status) const;
    // Debts or loans of one sub-type; status 0 open, 1 closed.
    QCoro::Task<APIResult> listLoan(const QString& uid, int subType, int status) const;
    // "extra" only when it holds an entry, "diffparams" only with an adjustment.
    QCoro::Task<APIResult> submit(const QString& uid, const Asset& asset, const std::optional<Json>& extra,
                                  const std::optional<AssetDiffParams>& diff) const;
    // Refuses to send without an account (-1).
    QCoro::Task<APIResult> delete_(const QString& uid, qint64 assetId) const;
    // Closes a debt or loan.
    QCoro::Task<APIResult> finish(const QString& uid, qint64 assetId) const;
    // Toggles between hidden and shown.
    QCoro::Task<APIResult> visible(const QString& uid, qint64 assetId) const;
    QCoro::Task<APIResult> reorder(const QString& uid, const std::vector<qint64>& assetIds) const;
    QCoro::Task<APIResult> typeList() const;
    QCoro::Task<APIResult> bankList() const;
};
