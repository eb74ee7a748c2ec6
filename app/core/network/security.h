#pragma once

#include <QString>

// The two signature headers every request carries ("Reqidv2" and "Tok").
// Both are MD5 digests over the request's identity and salts shared with the
// server; the salts and the clock addend are build settings.
namespace security {

// Digest of: package id, (clock ms + build number + clock addend), ctrl, act,
// request-id salt. Reads the application clock once.
QString buildRequestId(int buildNumber, const QString& pkg, const QString& ctrl, const QString& act);

// Digest of the request id followed by the encoding salt; only ever used
// inside the token of that same request id.
QString _encreqid(const QString& requestId);

// Digest of: request id, token salt, ctrl, encoded request id, act.
QString buildRequestToken(const QString& requestId, const QString& ctrl, const QString& act);

}  // namespace security
