#pragma once

#include <QString>

// What an account deletion leaves behind on this device: nothing of the
// deleted user. Once the server has confirmed the deletion, the user's rows
// (bills, accounts, noted card numbers, default-book categories, memberships,
// budgets, plans, operation log) and the books only that user held, with
// their members, categories and bills, go in one transaction, then every
// setting kept for that user and the user's login token. The default book
// (-1) is every user's: other users' rows there stay, and so do bills
// recorded signed out. A book another user of this device still holds keeps
// everything but the deleted user's own rows.
namespace user_data {

// True when the ledger and the settings hold nothing of the user any more.
bool eraseUser(const QString& uid);

}  // namespace user_data
