#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "core/sync/answer_store.h"
#include "ui/baoxiao/bx_rules.h"

#include <QDateTime>
#include <QList>
#include <optional>

// Mirrors a reimbursement, or its undoing, that the server has accepted into
// the local bills and account balances. Each call is one transaction that
// acts on the bills as the ledger holds them at that moment, never on the
// list's copies: a bill already reimbursed (or not) as asked moves no money
// again, and a bill deleted meanwhile is left out and named in `deleted`,
// the others are still stored as the server accepted them. A bill changed
// here since the list showed it, the change not sent yet, is marked with
// its change kept: both go to the server at the next upload. On any failure
// nothing is written and the result is false; nothing is written either once
// the claim's user left.
namespace bx_local {

// Marks the bills reimbursed with their shares, the account and the date
// (none: now), and credits the account (its stored copy when there is one)
// with the total less the shares of bills left out. Without an account only
// the bills change.
bool applyBaoxiao(const answer_store::Claim& claim, const std::optional<Asset>& account,
                  const bx_rules::Shares& shares, double total, const std::optional<QDateTime>& date,
                  QList<Bill>* deleted = nullptr);

// Takes each reimbursed bill's stored share back from the stored account it
// went to and marks the bills not reimbursed. Bills without an account, and
// accounts no longer stored, change no balance.
bool applyUnBaoxiao(const answer_store::Claim& claim, const QList<Bill>& selection, QList<Bill>* deleted = nullptr);

// The stored accounts of the bills after their shares were taken back, in
// the order first met.
QList<Asset> takeBackShares(const QList<Bill>& selection);

}  // namespace bx_local
