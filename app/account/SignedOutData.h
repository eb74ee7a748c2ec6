#pragma once

// What this device recorded while nobody was signed in: the ledger rows
// without a user (bills, accounts, cards, books, categories, budgets,
// installment plans, recurring tasks, the operation log). Other users' rows
// stay: their own lock and password guard them.
namespace signed_out_data {

// Removes every such row in one transaction; false (and nothing removed)
// when the ledger cannot be used or a statement fails.
bool removeAll();

}  // namespace signed_out_data
