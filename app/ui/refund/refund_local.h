#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/CurrencyExtra.h"
#include "core/sync/answer_store.h"

#include <QList>
#include <optional>

// Mirrors a refund the server has accepted into the stored bills and
// account balances.
namespace refund_local {

// The accounts after the refund: the chosen account gains the amount (in
// its own currency), and when a refund is edited its old account loses the
// old amount. An account touched twice carries both changes; accounts are
// in the order first touched. Ids of 0 or less, and ids with no stored
// account, are skipped. Reads only.
QList<Asset> processAsset(const std::optional<Bill>& oldRefund, const std::optional<Asset>& account, double money,
                          const std::optional<CurrencyExtra>& curr);

// Saves the returned bills and the changed balances in one transaction,
// through the store road of answers: only while the claim's user is signed
// in, and never over a bill whose acknowledgement came meanwhile; an edited
// refund is taken off as stored. The accounts to announce, or nothing when
// anything failed, the answer is not to be stored, or the edited refund is
// no longer stored (then nothing was written).
std::optional<QList<Asset>> applyRefund(const answer_store::Claim& claim, const QList<Bill>& returned,
                                        const std::optional<Bill>& oldRefund,
                                        const std::optional<Asset>& account, double money,
                                        const std::optional<CurrencyExtra>& curr);

}  // namespace refund_local
