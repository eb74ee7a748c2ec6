/*
 * Computes the two linked digests that sign a request. buildRequestId comes first;
 * buildRequestToken then takes its result, together with the same ctrl and act.
 */
#include "core/network/security.h"

#include "build_settings.h"
#include "core/Clock.h"
#include "utils/functions.h"

namespace security {

namespace {
qint64 clockAddend() {
    // Parsed once, on first use; text that is not a decimal number counts as 0.
    static const qint64 addend = QByteArray(build_settings::kSignClockAddend).toLongLong(nullptr, 10);
    return addend;
}
}  // namespace

QString buildRequestId(int buildNumber, const QString& pkg, const QString& ctrl, const QString& act) {
    // With clock 1000, build 5 and an addend of 20 the stamp is 1025, so the same request gets
    // another id a millisecond later.
    const qint64 stamp = Clock::nowMs() + buildNumber + clockAddend();
    return functions::md5_encode(pkg + QString::number(stamp) + ctrl + act +
                                 QString::fromUtf8(build_settings::kSignRequestIdSalt));
}

QString _encreqid(const QString& requestId) {
    return functions::md5_encode(requestId + QString::fromUtf8(build_settings::kSignEncodeSalt));
}

QString buildRequestToken(const QString& requestId, const QString& ctrl, const QString& act) {
    return functions::md5_encode(requestId + QString::fromUtf8(build_settings::kSignTokenSalt) + ctrl +
                                 _encreqid(requestId) + act);
}

}  // namespace security
