#pragma once

#include "bean/Asset.h"
#include "core/json.h"
#include "core/sync/answer_store.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

// How answers that list records other than bills reach the ledger:
// accounts (debts and loans among them), cards and books. A list carries
// each record as the server held it when the request left. An action of
// the user's that the server acknowledged after that (a hide or show, a
// debt finished, an edit, a new order, a new record, a deletion, leaving a
// book) stored a newer state of its records here, so a list claimed before
// the action keeps those rows as the ledger holds them: it writes no older
// copy over them, brings no deleted one back and removes none it does not
// list (one made meanwhile). The rest of the list is stored as it came; the
// next list, claimed after the action, brings the server's word on the kept
// rows too. Screens reach it with the claim they took for their request
// (answer_store::claimCopies).
//
// A balance moved here is an action too (a bill saved, edited or deleted, a
// refund, a reimbursement or its undoing, a debt road), and so is the
// server's acknowledgement of uploaded bills, which moves its balances. An
// account list keeps the stored balance of every account moved since its
// claim, or moved by a bill the server has not acknowledged yet, and takes
// the rest of the account (its name, state, order) from the list.
namespace record_store {

// The kinds of records whose lists the server answers.
enum class Kind { Accounts, Cards, Books };

// Notes that the server acknowledged an action of the user's on these
// records: every list of the kind claimed before now keeps their rows as
// the ledger holds them. Each action road calls it as soon as the server
// has taken the action, before it stores anything.
void markChanged(const QString& userId, Kind kind, const QList<qint64>& ids);

// The ids of the claim user's records of the kind marked changed since the
// claim was taken.
QSet<qint64> changedSince(const answer_store::Claim& claim, Kind kind);

// Notes that the balances of the user's accounts moved on this device:
// every account list claimed before now keeps their stored balances.
// `unsentBills` are the bills whose unsent change moved them: until the
// server has each, every list keeps these balances as well (an edit may
// have taken a bill off an account it no longer names). Called by the one
// place that writes moved balances (AssetDataHelper::saveMoved).
void markMoved(const QString& userId, const QList<qint64>& accountIds, const QList<qint64>& unsentBills = {});

// Notes that the server acknowledged the user's uploaded bills: its
// balances hold them from now on, so every account list claimed before
// keeps the stored balances of the accounts they moved: `accountIds` (those
// the bills as sent name) and the ones the bills' edits took them from.
void markAcknowledged(const QString& userId, const QList<qint64>& billIds, const QList<qint64>& accountIds);

// The claim user's accounts whose stored balance an account list claimed
// with it keeps when it is stored now: moved since the claim, named by an
// unsent bill of the user, or left by an unsent edit.
QSet<qint64> balancesKept(const answer_store::Claim& claim);

// Forgets every mark: a test's ledger starts empty.
void resetForTests();

// The ids of the records a stored list answer kept as the ledger holds
// them (those changed since its claim, listed or not, and the accounts
// whose stored balance it kept); nothing when the answer was not stored.
// While it names some, a screen shows the list as the ledger holds it
// rather than as it came.
using Kept = std::optional<QSet<qint64>>;

// Whether a stored answer kept some records as the ledger holds them.
inline bool keptSome(const Kept& kept) { return kept && !kept->isEmpty(); }

namespace detail {
// Runs `replace` with the ids changed since the claim, in one transaction
// that then puts the rows of those ids back as they were before it.
Kept storeKeeping(const answer_store::Claim& claim, Kind kind,
                  const std::function<bool(const QSet<qint64>& kept)>& replace);
}  // namespace detail

// Stores a list answer of the kind, in one transaction: `replace` is the
// list's own replacement of the user's rows it covers and gets the answer's
// records less those changed since the claim; the rows of those stay as
// the ledger holds them, whatever `replace` removes. Of accounts, those
// whose balance is kept (balancesKept) take the rest of their row from the
// list and keep their stored balance; one the list removes stays as stored.
// Nothing is stored once the claim's user left or when a write failed (the
// ledger then stays as it was).
template <typename T>
Kept storeList(const answer_store::Claim& claim, Kind kind, const QList<T>& answer,
               const std::function<bool(const QList<T>&)>& replace) {
    return detail::storeKeeping(claim, kind, [&](const QSet<qint64>& kept) {
        if (kept.isEmpty()) return replace(answer);
        QList<T> fresh;
        fresh.reserve(answer.size());
        for (const T& record : answer) {
            const Json id = record.dbID();
            if (!id.is_number_integer() || !kept.contains(id.template get<qint64>())) fresh.append(record);
        }
        return replace(fresh);
    });
}

// The account list of one status (AssetDao::savePreviewList), stored by
// the road above.
Kept storeAccounts(const answer_store::Claim& claim, const QList<Asset>& accounts, qint64 status,
                   bool keepDebtLoan = false);

}  // namespace record_store
