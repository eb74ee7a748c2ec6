/*
 * Sends the calls of a bill import. platforms and packs read lists, submit hands in a file and
 * reads back a pack, and confirmResult or deletePack then act on an import by its id. The file
 * itself is uploaded beforehand; only its storage key travels here.
 */
#include "core/network/api/ImportAPI.h"

#include "core/network/api/api_support.h"
#include "core/network/parser/EmptyParser.h"
#include "core/network/parser/ImportParser.h"

using namespace Qt::StringLiterals;
using api_support::postWith;

namespace {
CommonRequest importRequest(const QString& act) { return api_support::request(u"import"_s, act); }
}  // namespace

QCoro::Task<APIResult> ImportAPI::platforms(const QString& uid) const {
    CommonRequest r = importRequest(u"platforms"_s);
    r.userId(uid);
    return postWith<ImportPlatformListParser>(r);
}

QCoro::Task<APIResult> ImportAPI::packs(const QString& uid) const {
    CommonRequest r = importRequest(u"packs"_s);
    r.userId(uid);
    return postWith<ImportPackListParser>(r);
}

QCoro::Task<APIResult> ImportAPI::submit(const QString& uid, qint64 bookId, const QString& fileKey,
                                         const QString& fileName, qint64 platformId, qint64 assetId,
                                         OnRequestError onError) const {
    CommonRequest r = importRequest(u"submitfile"_s);
    r.userId(uid).bookId(bookId).value(fileKey).param(u"pt"_s, platformId).param(u"filename"_s, fileName);
    // Both -1 and 0 count as no account chosen.
    if (assetId > 0) r.param(u"assetid"_s, assetId);
    // The parser is set by hand because postWith calls post without a time limit, and this call
    // needs the longer one.
    r.parser = std::make_shared<ImportPackParser>();
    // The hook has to be in place before post is called.
    r.onError = std::move(onError);
    return r.post(kLongRequestSec);
}

QCoro::Task<APIResult> ImportAPI::confirmResult(const QString& uid, qint64 importId, bool keep) const {
    CommonRequest r = importRequest(u"confirmresult"_s);
    // Keeping and discarding share one action and differ only in this value, 1 or 0. The import is
    // named by the data id.
    r.userId(uid).value(keep ? 1 : 0).dataId(importId);
    r.parser = std::make_shared<ImportResultParser>();
    return r.post(kLongRequestSec);
}

QCoro::Task<APIResult> ImportAPI::deletePack(const QString& uid, qint64 importId) const {
    CommonRequest r = importRequest(u"deletepack"_s);
    r.userId(uid).dataId(importId);
    return postWith<EmptyParser>(r);
}
