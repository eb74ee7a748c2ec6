#include "account/AccountManager.h"

#include "core/KV.h"

namespace {
QString g_userId;
std::optional<QString> g_token;
}  // namespace

void AccountManager::init() {
    KV::setUserIdProvider([] { return g_userId; });
}

bool AccountManager::isLogin() { return !g_userId.isEmpty(); }
QString AccountManager::userId() { return g_userId; }
std::optional<QString> AccountManager::token() { return g_token; }
