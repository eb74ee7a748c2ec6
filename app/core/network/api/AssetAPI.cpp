/*
 * Turns operations on accounts, debts and loans into requests to the server's asset area.
 * assetRequest fixes the area and the act, the method adds its fields, and postWith sends the
 * request with the parser named as its template argument. No state is kept between calls, so what
 * the server needs has to be in the arguments.
 */
#include "core/network/api/AssetAPI.h"

#include "core/network/api/api_support.h"
#include "core/network/parser/AssetParser.h"
#include "core/network/parser/EmptyParser.h"

using namespace Qt::StringLiterals;
using api_support::jsonText;
using api_support::postWith;

namespace {
CommonRequest assetRequest(const QString& act) { return api_support::request(u"asset"_s, act); }
}  // namespace

QCoro::Task<APIResult> AssetAPI::list(const QString& uid, int status) const {
    CommonRequest r = assetRequest(u"list"_s);
    r.userId(uid).param(u"status"_s, status);
    return postWith<AssetListParser>(r);
}

QCoro::Task<APIResult> AssetAPI::listLoan(const QString& uid, int subType, int status) const {
    CommonRequest r = assetRequest(u"listloan"_s);
    r.userId(uid).type(subType).param(u"status"_s, status);
    return postWith<AssetListParser>(r);
}

// The account travels as JSON text in the request's value, while the two optional parts are
// separate parameters beside it. An extra object that is present but empty is left out just like a
// missing one, so the server never receives an empty "extra".
QCoro::Task<APIResult> AssetAPI::submit(const QString& uid, const Asset& asset, const std::optional<Json>& extra,
                                        const std::optional<AssetDiffParams>& diff) const {
    CommonRequest r = assetRequest(u"submit"_s);
    r.userId(uid).value(jsonText(asset.toJson()));
    if (extra && !extra->empty()) r.param(u"extra"_s, jsonText(*extra));
    if (diff) r.param(u"diffparams"_s, jsonText(diff->toJson()));
    return postWith<SavedItemParser<SubmitAssetParser>>(r);
}

QCoro::Task<APIResult> AssetAPI::delete_(const QString& uid, qint64 assetId) const {
    // Stops before a request is built, so an unsaved account's -1 never reaches the server; 0 and
    // above are sent.
    if (assetId < 0) return api_support::refused("no account to delete");
    CommonRequest r = assetRequest(u"delete"_s);
    r.userId(uid).dataId(assetId);
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> AssetAPI::finish(const QString& uid, qint64 assetId) const {
    CommonRequest r = assetRequest(u"finish"_s);
    r.userId(uid).dataId(assetId);
    return postWith<EmptyParser>(r);
}

// No wanted state is sent, so a repeated call flips the account back instead of confirming the
// first one.
QCoro::Task<APIResult> AssetAPI::visible(const QString& uid, qint64 assetId) const {
    CommonRequest r = assetRequest(u"visible"_s);
    r.userId(uid).dataId(assetId);
    return postWith<EmptyParser>(r);
}

// The ids are passed on in the caller's order, with no sorting or check for duplicates here.
QCoro::Task<APIResult> AssetAPI::reorder(const QString& uid, const std::vector<qint64>& assetIds) const {
    CommonRequest r = assetRequest(u"reorder"_s);
    r.userId(uid).value(api_support::idArrayText(assetIds));
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> AssetAPI::typeList() const {
    CommonRequest r = assetRequest(u"typelist"_s);
    return postWith<AssetTypeWrapperListParser>(r);
}

QCoro::Task<APIResult> AssetAPI::bankList() const {
    CommonRequest r = assetRequest(u"banklist"_s);
    return postWith<BankListParser>(r);
}
