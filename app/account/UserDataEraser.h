#pragma once

#include <QString>

// What an account deletion leaves behind on this device: nothing of the
// deleted user. Once the server has confirmed the deletion, the user's rows
// (bills, accounts, noted card numbers, categories, books with their members
// and bills, budgets, plans, operation log) go in one transaction, then every
// setting kept for that user and the user's login token. Bills recorded
// signed out belong to nobody's account and stay.
namespace user_data {

// True when the ledger and the settings hold nothing of the user any more.
bool eraseUser(const QString& uid);

}  // namespace user_data
