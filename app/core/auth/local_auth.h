#pragma once

#include "utils/toast.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The app lock of the current user: its protection type, its PIN and the
// biometric prompt. Types: -1 none, 1 biometrics, 2 PIN, 3 PIN and biometrics.
//
// The PIN is never kept in clear: "securityPinCode" holds
// "pbkdf2-sha256$<rounds>$<salt>$<hash>" (salt and hash in base64), and only
// checkSecurityCode() can tell whether a typed PIN is right.
namespace local_auth {

inline constexpr int kPinLength = 4;
// Sent on the event bus after a protection type was stored.
inline constexpr const char* kProtectionStoredEvent = "security.protect_stored";
// Wrong PINs in a row that the unlock panel takes before it makes the user wait.
inline constexpr int kFreeAttempts = 5;
inline constexpr qint64 kFirstWaitMs = 30'000;
inline constexpr qint64 kLongestWaitMs = 300'000;

int getSecurityProtectType();

// Stores a new type: 1 only where biometrics may protect; 2 and 3 with the
// new PIN when one is given (else the stored PIN stays); -1 also removes the
// PIN and the old biometrics switch. Every key belongs to the user logged in
// when the call starts. Other types change nothing.
// Whatever it stores is announced as kProtectionStoredEvent, so the lock is
// in force (or gone) from that moment, not from the next start.
// False when the disk refused the change: the previous type and PIN then
// stay, on the disk and in memory, and nothing is announced. (Inside a
// larger write-through, a logout's, that one tells.)
bool saveSecurityType(int type, const std::optional<QString>& code = std::nullopt);

// Whether a PIN is stored for the current user.
bool hasSecurityCode();
// Whether the typed PIN is the stored one (false when none is stored). A PIN
// an older version stored in clear is replaced by its hash here.
bool checkSecurityCode(const QString& code);

// The unlock panel's guard against guessing: after kFreeAttempts wrong PINs
// in a row, each further try waits 30 s, doubling per miss up to 5 min. The
// count and the time are the user's settings, so a restart keeps them.
struct PinAttempt {
    bool passed = false;
    // Digits are ignored for this long (0: the next try may come at once).
    qint64 waitMs = 0;
};
// How long the next try must still wait.
qint64 pinWaitMs();
// Checks the typed PIN unless the user must wait, and counts the result.
PinAttempt attemptSecurityCode(const QString& code);

// Biometrics may be chosen as protection (logged in, on a platform that offers it).
bool isSecurityBioSupported();
// The platform has a biometric prompt at all (the phone builds).
bool enable_bio_auth();
// One biometric prompt: 1 passed, -1 failed, 0 not available. Its own
// messages go to toasts at the position.
QCoro::Task<int> showBioAuth(std::optional<ToastGravity> toastPosition = ToastGravity::Top);

// Tests: PBKDF2 rounds for new PINs (0 puts the build's setting back).
void setHashIterationsForTests(int iterations);

}  // namespace local_auth
