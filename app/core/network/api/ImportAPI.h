#pragma once

#include "core/network/AbsRequest.h"

#include <QCoroTask>
#include <QString>

// The import area: bills exported by other bookkeeping applications. The
// hand-in and the confirmation let the server work for up to a minute.
class ImportAPI {
public:
    static constexpr int kLongRequestSec = 60;

    QCoro::Task<APIResult> platforms(const QString& uid) const;
    QCoro::Task<APIResult> packs(const QString& uid) const;
    // Hands in an uploaded file (its storage key). "assetid" only for a chosen
    // account; the error hook gets the answer first.
    QCoro::Task<APIResult> submit(const QString& uid, qint64 bookId, const QString& fileKey, const QString& fileName,
                                  qint64 platformId, qint64 assetId, OnRequestError onError) const;
    // Keeps (true) or discards (false) the previewed import.
    QCoro::Task<APIResult> confirmResult(const QString& uid, qint64 importId, bool keep) const;
    QCoro::Task<APIResult> deletePack(const QString& uid, qint64 importId) const;
};
