/*
 * Keeps the session number and login state found at construction and compares them with
 * AccountManager's current ones; an abandoned login restores the old number, so the scope lasts
 * again.
 */
#include "account/SignInScope.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "utils/functions.h"

SignInScope::SignInScope() : _session(AccountManager::session()), _signedIn(AccountManager::isLogin()) {}

bool SignInScope::lasts() const { return AccountManager::session() == _session; }

bool SignInScope::endedSince() const {
    if (lasts()) return false;
    return _signedIn || !AccountManager::isLogin();
}

bool SignInScope::checkSave() const {
    if (lasts()) return true;
    functions::toast(refusal());
    return false;
}

QString SignInScope::refusal() { return S::of().form_sign_in_ended(); }
