#pragma once

#include "core/auth/BiometricAuth.h"

#include <QStringList>

// A phone's biometric prompt: offered as protection, answering as scripted,
// counting the prompts it showed.
class FakeBiometrics : public BiometricAuth {
public:
    bool hasPrompt() const override { return true; }
    bool offersProtection() const override { return true; }
    QCoro::Task<bool> canCheckBiometrics() override { co_return canCheck; }
    QCoro::Task<BiometricAnswer> authenticate(QString reason) override {
        reasons.push_back(reason);
        co_return answer;
    }
    int prompts() const { return int(reasons.size()); }

    bool canCheck = true;
    BiometricAnswer answer;
    QStringList reasons;
};
