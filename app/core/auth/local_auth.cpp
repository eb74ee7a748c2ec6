/*
 * Keeps the app lock's type, PIN hash and miss count as user settings and runs the biometric
 * prompt. A new PIN is stored through hashPin(); checkSecurityCode() later derives the hash again
 * from the typed PIN, with the stored salt and rounds, and compares. attemptSecurityCode() puts
 * the wait around that check: a miss raises the count and may set a time before which tries are
 * ignored. Count and time last until a right PIN, a newly stored PIN or the removal of the
 * protection clears them.
 */
#include "core/auth/local_auth.h"

#include "account/AccountManager.h"
#include "account_settings.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/auth/BiometricAuth.h"
#include "generated/l10n.h"
#include "utils/functions.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>

namespace local_auth {

namespace {
const QString kTypeKey = QStringLiteral("securityProtect");
const QString kPinKey = QStringLiteral("securityPinCode");
const QString kLegacyBioKey = QStringLiteral("isBioAuthOpen");
const QString kFailuresKey = QStringLiteral("securityPinFailures");
const QString kWaitUntilKey = QStringLiteral("securityPinWaitUntil");
const QString kHashScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count above this is not ours: refusing it keeps a damaged
// settings file from freezing the unlock.
constexpr int kMaxStoredIterations = 10'000'000;

// Zero selects the build's setting. Stored PINs are unaffected by a change, as matchesHash() uses
// the rounds written in each.
int testIterations = 0;

int hashIterations() { return testIterations > 0 ? testIterations : account_settings::kPinHashIterations; }

QByteArray derive(const QString& code, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, code.toUtf8(), salt, iterations,
                                              kHashBytes);
}

// Collects the differences of all bytes without leaving early, so the time taken does not tell how
// many leading bytes matched. Unequal sizes return at once.
bool equalInConstantTime(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The salt buffer starts uninitialized and is filled as 32-bit words, 16 / 4 = 4 of them, so
// kSaltBytes must stay a multiple of 4. Base64 contains no '$', which lets matchesHash() split the
// result into exactly four parts.
QString hashPin(const QString& code) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const int iterations = hashIterations();
    return QStringList{kHashScheme, QString::number(iterations), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(code, salt, iterations).toBase64())}
        .join(QLatin1Char('$'));
}

bool isPlainPin(const QString& stored) {
    return stored.size() == kPinLength &&
           std::all_of(stored.begin(), stored.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

bool matchesHash(const QString& stored, const QString& code) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kHashScheme) return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    // Checked before derive(), whose running time grows with the rounds. Like any other malformed
    // part, a count out of range makes the PIN count as wrong.
    if (!ok || iterations < 1 || iterations > kMaxStoredIterations) return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes) return false;
    return equalInConstantTime(derive(code, salt.decoded, iterations), hash.decoded);
}

// With the current limits, 4 misses give 0, 5 give 30 s, 6 give 60 s, 8 give 240 s, and 9 would
// give 480 s but are cut to 300 s. Stopping at 10 doublings keeps the shift from overflowing
// however high the count climbs.
qint64 waitAfter(qint64 failures) {
    if (failures < kFreeAttempts) return 0;
    const qint64 doublings = std::min<qint64>(failures - kFreeAttempts, 10);
    return std::min(kFirstWaitMs << doublings, kLongestWaitMs);
}

void forgetFailures(const QString& failuresKey, const QString& untilKey) {
    KV::removeSys(failuresKey);
    KV::removeSys(untilKey);
}
}  // namespace

int getSecurityProtectType() {
    const qint64 type = KV::getUserInt(kTypeKey, -1).value_or(-1);
    // The old switch counts only while no type is stored, so a stored type wins over it.
    if (type == -1 && KV::getUserBool(kLegacyBioKey)) return 1;
    return int(type);
}

bool saveSecurityType(int type, const std::optional<QString>& code) {
    KV::WriteThrough onDisk;
    // Every key is the one of the user current now: a logout that runs
    // alongside must not move the later steps to the logged-out keys.
    const QString typeKey = KV::userKey(kTypeKey);
    const QString pinKey = KV::userKey(kPinKey);
    const QString failuresKey = KV::userKey(kFailuresKey);
    const QString untilKey = KV::userKey(kWaitUntilKey);
    switch (type) {
    case 1:
        // Returns true with nothing stored or announced, so true alone does not prove that the
        // type changed.
        if (!isSecurityBioSupported()) return true;
        KV::saveSysInt(typeKey, 1);
        break;
    case 2:
    case 3:
        KV::saveSysInt(typeKey, type);
        // Misses are forgotten only along with a new PIN; switching between 2 and 3 without one
        // leaves a running wait in force.
        if (code) {
            KV::saveSysString(pinKey, hashPin(*code));
            forgetFailures(failuresKey, untilKey);
        }
        break;
    case -1: {
        const QString legacyKey = KV::userKey(kLegacyBioKey);
        KV::saveSysInt(typeKey, -1);
        KV::removeSys(pinKey);
        // Left in place, a switch that is on would make getSecurityProtectType() turn the -1 just
        // stored back into 1.
        KV::removeSys(legacyKey);
        forgetFailures(failuresKey, untilKey);
        break;
    }
    default: return true;
    }
    if (!onDisk.commit()) {
        qWarning() << "app lock: the new protection was not saved; the previous one stays";
        return false;
    }
    EventBus::eventBus().sendEvent(QString::fromLatin1(kProtectionStoredEvent));
    return true;
}

bool hasSecurityCode() { return !KV::getUserString(kPinKey).value_or(QString()).isEmpty(); }

bool checkSecurityCode(const QString& code) {
    const QString pinKey = KV::userKey(kPinKey);
    const QString stored = KV::getSysString(pinKey).value_or(QString());
    if (stored.isEmpty()) return false;
    if (isPlainPin(stored)) {
        // Written by an older version: compared once, then kept only as a hash.
        const QByteArray expected = stored.toUtf8();
        const bool same = equalInConstantTime(code.toUtf8(), expected);
        const KV::WriteThrough onDisk;
        // Hashes the stored PIN, not the typed one, so a wrong guess also ends the clear storage
        // without changing which PIN is right.
        KV::saveSysString(pinKey, hashPin(stored));
        return same;
    }
    return matchesHash(stored, code);
}

qint64 pinWaitMs() {
    const qint64 failures = KV::getUserInt(kFailuresKey, 0).value_or(0);
    // Comes from the count alone: below kFreeAttempts the stored time is not even read. An elapsed
    // time gives a negative rest, clamped to 0, while the count stays, so the next miss earns the
    // longer wait.
    const qint64 wait = waitAfter(failures);
    if (wait == 0) return 0;
    const qint64 left = KV::getUserInt(kWaitUntilKey, 0).value_or(0) - Clock::nowMs();
    // A clock set back must not stretch the wait beyond what was earned.
    return std::clamp<qint64>(left, 0, wait);
}

PinAttempt attemptSecurityCode(const QString& code) {
    // During a wait the PIN is not looked at: even the right one is refused, and the try is not
    // counted.
    if (const qint64 wait = pinWaitMs(); wait > 0) return {false, wait};
    // A miss must count even when the program is ended right after it.
    const KV::WriteThrough onDisk;
    const QString failuresKey = KV::userKey(kFailuresKey);
    const QString untilKey = KV::userKey(kWaitUntilKey);
    if (checkSecurityCode(code)) {
        forgetFailures(failuresKey, untilKey);
        return {true, 0};
    }
    // The new count includes this miss, so the fifth in a row is the first to set a wait.
    const qint64 failures = KV::getSysInt(failuresKey, 0).value_or(0) + 1;
    KV::saveSysInt(failuresKey, failures);
    const qint64 wait = waitAfter(failures);
    if (wait > 0) KV::saveSysInt(untilKey, Clock::nowMs() + wait);
    return {false, wait};
}

bool isSecurityBioSupported() { return AccountManager::isLogin() && BiometricAuth::instance().offersProtection(); }

bool enable_bio_auth() { return BiometricAuth::instance().hasPrompt(); }

QCoro::Task<int> showBioAuth(std::optional<ToastGravity> toastPosition) {
    const S s = S::of();
    if (!enable_bio_auth()) {
        functions::toast(s.bio_disabled(), 2000, toastPosition);
        co_return 0;
    }
    BiometricAuth& service = BiometricAuth::instance();
    if (!co_await service.canCheckBiometrics()) {
        functions::toast(s.bio_verify_no_permission(), 2000, toastPosition);
        co_return 0;
    }
    // A refusal without an error gives -1 with no toast from here; a prompt that broke down gives
    // -1 with one. Callers see 0 only when no prompt was started.
    const BiometricAnswer answer = co_await service.authenticate(s.bio_verify_tips());
    if (!answer.error.isEmpty()) {
        qWarning().noquote() << "biometric prompt failed:" << answer.error;
        functions::toast(s.bio_verify_failed(), 2000, toastPosition);
        co_return -1;
    }
    co_return answer.passed ? 1 : -1;
}

void setHashIterationsForTests(int iterations) { testIterations = iterations; }

}  // namespace local_auth
