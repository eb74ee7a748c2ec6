/*
 * Turns account operations (signing in, binding other logins, codes, passwords, login records,
 * deletion) into form requests. Every method builds its request on the same controller, fills in
 * the parameters and hands it to postWith with the parser that reads the answer, returning that
 * task as it is. No state is kept between calls, so uids, tokens and digests come from the caller
 * each time. Some methods digest the password themselves and others expect a digest, so check
 * which before calling.
 */
#include "core/network/api/AccountAPI.h"

#include "core/network/api/api_support.h"
#include "core/network/parser/EmptyParser.h"
#include "core/network/parser/LoginDataParser.h"
#include "core/network/parser/StringValueParser.h"
#include "core/network/parser/UserParser.h"
#include "utils/functions.h"

using namespace Qt::StringLiterals;
using api_support::jsonText;
using api_support::postWith;

namespace {
CommonRequest accountRequest(const QString& act) { return api_support::request(u"account"_s, act); }
// Goes with UserParser in the binding calls that answer with a user; the sign-in calls use
// LoginDataParser without a key.
const QString kUserKey = u"user"_s;
}  // namespace

QCoro::Task<APIResult> AccountAPI::login(const QString& account, const QString& password) const {
    CommonRequest r = accountRequest(u"login"_s);
    // Takes the plain password and digests it here; passing a digest would digest it twice and not
    // match.
    r.value(account).param(u"pwd"_s, functions::md5_encode(password));
    return postWith<LoginDataParser>(r);
}

QCoro::Task<APIResult> AccountAPI::loginByWX(const QString& wxCode) const {
    CommonRequest r = accountRequest(u"loginwx"_s);
    r.param(u"wxcode"_s, wxCode);
    return postWith<LoginDataParser>(r);
}

QCoro::Task<APIResult> AccountAPI::loginApple(const Json& credential) const {
    CommonRequest r = accountRequest(u"loginapple"_s);
    r.value(jsonText(credential));
    return postWith<LoginDataParser>(r);
}

QCoro::Task<APIResult> AccountAPI::register_(const QString& registration) const {
    CommonRequest r = accountRequest(u"register"_s);
    // The text is sent unchanged as "v", so the caller must have serialized it already, unlike
    // loginApple, which takes Json.
    r.value(registration);
    return postWith<LoginDataParser>(r);
}

// Carries no uid: the platform, its user id and the access token identify the user, and the answer
// is read as login data.
QCoro::Task<APIResult> AccountAPI::bind(int platform, const QString& platformUserId, const QString& accessToken,
                                        OnRequestError onError) const {
    CommonRequest r = accountRequest(u"bind"_s);
    r.param(u"pt"_s, platform).param(u"ptuid"_s, platformUserId).param(u"access_token"_s, accessToken);
    // The hook must be set before the request is posted; when it returns true for an error answer,
    // nothing is shown to the user.
    r.onError = std::move(onError);
    return postWith<LoginDataParser>(r);
}

QCoro::Task<APIResult> AccountAPI::bindWX(const QString& uid, const QString& wxCode, OnRequestError onError) const {
    CommonRequest r = accountRequest(u"bindwx"_s);
    r.userId(uid).param(u"wxcode"_s, wxCode);
    r.onError = std::move(onError);
    return postWith<UserParser>(r, kUserKey);
}

QCoro::Task<APIResult> AccountAPI::bindAccount(const QString& uid, const QString& account, const QString& code,
                                               const QString& password) const {
    CommonRequest r = accountRequest(u"bindaccount"_s);
    r.userId(uid).param(u"account"_s, account).param(u"code"_s, code);
    // An empty password leaves "pwd" out altogether. Without this test the digest of an empty
    // text, itself not empty, would be sent as a password.
    if (!password.isEmpty()) r.param(u"pwd"_s, functions::md5_encode(password));
    return postWith<UserParser>(r, kUserKey);
}

QCoro::Task<APIResult> AccountAPI::unbind(const QString& uid, int platform) const {
    CommonRequest r = accountRequest(u"unbind"_s);
    r.userId(uid).param(u"pt"_s, platform);
    return postWith<UserParser>(r, kUserKey);
}

QCoro::Task<APIResult> AccountAPI::getVerifyCode(const QString& account, int purpose) const {
    CommonRequest r = accountRequest(u"getverifycode"_s);
    // The account travels as "v" and the purpose as "t": purpose 2 is sent as t=2.
    r.value(account).type(purpose);
    return postWith<StringValueParser>(r);
}

QCoro::Task<APIResult> AccountAPI::resetPassword(const QString& account, const QString& passwordDigest,
                                                 const QString& code) const {
    CommonRequest r = accountRequest(u"setpwd"_s);
    // The password arrives already digested and is sent as given, unlike in login; a plain
    // password passed here would go out as plain text.
    r.param(u"account"_s, account).param(u"code"_s, code).param(u"pwd"_s, passwordDigest);
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> AccountAPI::logout(const QString& uid) const {
    CommonRequest r = accountRequest(u"logout"_s);
    r.userId(uid);
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> AccountAPI::refreshToken(const QString& uid) const {
    CommonRequest r = accountRequest(u"refreshtoken"_s);
    r.userId(uid);
    return postWith<StringValueParser>(r);
}

QCoro::Task<APIResult> AccountAPI::getLoginRecords(const QString& uid) const {
    CommonRequest r = accountRequest(u"loginrecords2"_s);
    r.userId(uid);
    return postWith<_LoginRecordListParser>(r);
}

QCoro::Task<APIResult> AccountAPI::removeLoginRecord(const QString& uid, qint64 recordId,
                                                     const QString& deviceId) const {
    CommonRequest r = accountRequest(u"removelogin"_s);
    // The record's id goes as "did" and the device's as "v", so record 12 gives did=12.
    r.userId(uid).dataId(recordId).value(deviceId);
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> AccountAPI::deleteAccount(const QString& uid, const QString& passwordDigest) const {
    CommonRequest r = accountRequest(u"cancelaccount"_s);
    // Expects a digest too, and does not compute one.
    r.userId(uid).param(u"pwd"_s, passwordDigest);
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> AccountAPI::deleteAppleAccount(const Json& credential) const {
    CommonRequest r = accountRequest(u"cancelappleaccount"_s);
    r.value(jsonText(credential));
    return postWith<EmptyParser>(r);
}

QCoro::Task<APIResult> AccountAPI::deleteThirdAccount(int platform, const QString& platformUserId,
                                                      const QString& accessToken) const {
    CommonRequest r = accountRequest(u"cancelthirdaccount"_s);
    // The same three parameters as in bind, again without a uid.
    r.param(u"pt"_s, platform).param(u"ptuid"_s, platformUserId).param(u"access_token"_s, accessToken);
    return postWith<EmptyParser>(r);
}
