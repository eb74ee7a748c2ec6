#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// What an account deletion leaves behind on this device: nothing of the
// deleted user. Once the server has confirmed the deletion, the user's rows
// (bills, accounts, noted card numbers, categories and what the device's
// categories were exchanged for, memberships, the stored book rows that name
// nobody else, budgets, plans, operation log) go in one transaction, then
// the categories the server refused the user, every setting kept for that
// user and the user's login token, then the cached pictures of the user's
// bills (also those uploaded in this run for a bill never saved) and the
// avatar.
//
// Rows go by the user they belong to, never by whose name a book row
// carries: another user's bills and categories stay in any book, and so do
// bills recorded signed out. A category of the user that a remaining bill
// still files under stays for that bill. A book that nothing on this device
// refers to any more (no book row, no bill) loses its member list. A cached
// picture that a remaining row still shows stays.
namespace user_data {

// True when the ledger, the settings and the picture cache hold nothing of
// the user any more. `avatar` is the address of the user's avatar.
bool eraseUser(const QString& uid, const std::optional<QString>& avatar = std::nullopt);
// The same with the ledger's part beside the window (DBProvider::
// writeBeside): a user of a million bills takes seconds. The settings go
// once it ended, whether or not the ledger's part was committed.
QCoro::Task<bool> eraseUserBeside(QString uid, std::optional<QString> avatar = std::nullopt);

}  // namespace user_data
