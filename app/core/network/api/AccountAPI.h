#pragma once

#include "bean/LoginRecord.h"
#include "core/network/AbsRequest.h"
#include "core/network/parser/RecordListParser.h"

#include <QCoroTask>
#include <QString>

class _LoginRecordListParser : public RecordListParser<LoginRecord, &LoginRecord::fromJson> {};

// The account area: logins, registration, binding of login platforms,
// verification codes, passwords, login devices and account deletion.
//
// Passwords travel only as their MD5 digest, which is what the server
// compares; they are never printed. Platform codes ("pt"): 2 phone, 3 Weibo,
// 5 QQ, 6 e-mail, 7 WeChat.
class AccountAPI {
public:
    // Sends the digest of the password, never the password.
    QCoro::Task<APIResult> login(const QString& account, const QString& password) const;
    QCoro::Task<APIResult> loginByWX(const QString& wxCode) const;
    // The Apple credential object ("userIdentifier", "authorizationCode", ...).
    QCoro::Task<APIResult> loginApple(const Json& credential) const;
    // The registration form's JSON text (it already holds the password digest).
    QCoro::Task<APIResult> register_(const QString& registration) const;
    // Login through a QQ (5) or Weibo (3) authorisation.
    QCoro::Task<APIResult> bind(int platform, const QString& platformUserId, const QString& accessToken,
                                OnRequestError onError) const;
    QCoro::Task<APIResult> bindWX(const QString& uid, const QString& wxCode, OnRequestError onError) const;
    // Binds a phone number or an e-mail address. An empty password (the binding
    // step, where the user chose none) sends no "pwd".
    QCoro::Task<APIResult> bindAccount(const QString& uid, const QString& account, const QString& code,
                                       const QString& password) const;
    QCoro::Task<APIResult> unbind(const QString& uid, int platform) const;
    // Purpose: 1 registration, 2 password reset, 3 binding.
    QCoro::Task<APIResult> getVerifyCode(const QString& account, int purpose) const;
    QCoro::Task<APIResult> resetPassword(const QString& account, const QString& passwordDigest,
                                         const QString& code) const;
    QCoro::Task<APIResult> logout(const QString& uid) const;
    QCoro::Task<APIResult> refreshToken(const QString& uid) const;
    QCoro::Task<APIResult> getLoginRecords(const QString& uid) const;
    QCoro::Task<APIResult> removeLoginRecord(const QString& uid, qint64 recordId, const QString& deviceId) const;
    QCoro::Task<APIResult> deleteAccount(const QString& uid, const QString& passwordDigest) const;
    QCoro::Task<APIResult> deleteAppleAccount(const Json& credential) const;
    QCoro::Task<APIResult> deleteThirdAccount(int platform, const QString& platformUserId,
                                              const QString& accessToken) const;
};
