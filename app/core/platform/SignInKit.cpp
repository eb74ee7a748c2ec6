/*
 * Holds the process's kit in a function-local static, made on first use; a null install puts the
 * unsupported kit there, so instance() never dereferences null.
 */
#include "core/platform/SignInKit.h"

namespace {
std::shared_ptr<SignInKit>& installedSignInKit() {
    static std::shared_ptr<SignInKit> kit = std::make_shared<UnsupportedSignInKit>();
    return kit;
}
}  // namespace

SignInKit& SignInKit::instance() { return *installedSignInKit(); }

void SignInKit::install(std::shared_ptr<SignInKit> kit) {
    installedSignInKit() = kit ? std::move(kit) : std::make_shared<UnsupportedSignInKit>();
}
