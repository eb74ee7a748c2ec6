#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "core/sync/answer_store.h"
#include "ui/baoxiao/bx_rules.h"

#include <QDateTime>
#include <QList>
#include <optional>

// Mirrors a reimbursement, or its undoing, that the server has accepted into
// the local bills and account balances. Each call is one transaction: on any
// failure nothing is written and the result is false. The bills go through
// the store road of answers, so nothing is written once the claim's user
// left, nor when one of the bills was acknowledged (a deletion included)
// while the server was asked.
namespace bx_local {

// Credits `total` to the account (its stored copy when there is one) and
// marks the bills reimbursed with their shares, the account and the date
// (none: now). Without an account only the bills change.
bool applyBaoxiao(const answer_store::Claim& claim, const std::optional<Asset>& account,
                  const bx_rules::Shares& shares, double total, const std::optional<QDateTime>& date);

// Takes each reimbursed bill's share back from the account it went to and
// marks the bills not reimbursed. Bills without an account, and accounts no
// longer stored, change no balance.
bool applyUnBaoxiao(const answer_store::Claim& claim, const QList<Bill>& selection);

// The stored accounts of the bills after their shares were taken back, in
// the order first met.
QList<Asset> takeBackShares(const QList<Bill>& selection);

}  // namespace bx_local
