/*
 * Holds the process-wide biometric service in a function-local static, so instance() has a valid
 * object from its first call; install() releases the previous service, so references taken earlier
 * must not be used after it.
 */
#include "core/auth/BiometricAuth.h"

namespace {
std::shared_ptr<BiometricAuth>& installedBiometricAuth() {
    static std::shared_ptr<BiometricAuth> service = std::make_shared<UnsupportedBiometricAuth>();
    return service;
}
}  // namespace

BiometricAuth& BiometricAuth::instance() { return *installedBiometricAuth(); }

void BiometricAuth::install(std::shared_ptr<BiometricAuth> service) {
    installedBiometricAuth() = service ? std::move(service) : std::make_shared<UnsupportedBiometricAuth>();
}

QCoro::Task<bool> UnsupportedBiometricAuth::canCheckBiometrics() { co_return false; }

QCoro::Task<BiometricAnswer> UnsupportedBiometricAuth::authenticate(QString) { co_return BiometricAnswer{}; }
