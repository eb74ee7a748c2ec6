#pragma once

#include <QCoroTask>
#include <QString>
#include <memory>

// The device's biometric check (fingerprint or face). Only the phone builds
// have one; elsewhere the installed service reports it unsupported and no
// prompt is ever started.
struct BiometricAnswer {
    bool passed = false;
    // Set when the prompt itself failed (not when the user was refused).
    QString error;
};

class BiometricAuth {
public:
    virtual ~BiometricAuth() = default;

    // The platform has a biometric prompt at all.
    virtual bool hasPrompt() const = 0;
    // Biometrics may be chosen as the app lock here.
    virtual bool offersProtection() const = 0;
    // The device can check biometrics now (enrolled, permitted).
    virtual QCoro::Task<bool> canCheckBiometrics() = 0;
    // One prompt with the reason text: biometrics only, no passcode
    // fallback, not resumed after the application went to the background.
    virtual QCoro::Task<BiometricAnswer> authenticate(QString reason) = 0;

    // The process's service; the unsupported one until another is installed.
    static BiometricAuth& instance();
    // Installs a service (tests); nullptr puts the unsupported one back.
    static void install(std::shared_ptr<BiometricAuth> service);
};

// Platforms without biometrics: nothing is offered, nothing ever passes.
class UnsupportedBiometricAuth : public BiometricAuth {
public:
    bool hasPrompt() const override { return false; }
    bool offersProtection() const override { return false; }
    QCoro::Task<bool> canCheckBiometrics() override;
    QCoro::Task<BiometricAnswer> authenticate(QString reason) override;
};
