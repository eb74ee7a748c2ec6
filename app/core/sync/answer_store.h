#pragma once

#include "bean/Bill.h"
#include "bean/UserBudget.h"
#include "bean/filter/DateFilter.h"
#include "core/sync/month_store.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

// The one road by which server answers that carry bills or budgets reach
// the ledger. What an answer is stored for is claimed before its request
// leaves; the answer is then stored only while that user is signed in, into
// the book asked for, whatever became of the screen that asked:
// - bills whose acknowledgement (a deletion included) was stored while the
//   request was under way stay as the ledger holds them, so a bill deleted
//   and confirmed meanwhile does not come back;
// - rows with unsent changes or deletion marks are never replaced;
// - replacements of a range (or of a period's budgets, or of a reimbursement
//   list) follow the order the requests left in: an older answer coming last
//   stores nothing;
// - budgets are stored with their bills or not at all.
// After storing, a screen shows what the ledger holds (asStored), and only
// while it still shows what was asked.
namespace answer_store {

// What an answer will be stored for, taken right before its request leaves.
struct Claim {
    QString userId;
    // The book the request asked for (none for answers of bills in any book).
    std::optional<qint64> bookId;
    // The first and last second whose synchronised bills of the book the
    // answer replaces, when it replaces any.
    std::optional<std::pair<qint64, qint64>> range;
    // A range of a shared book narrowed to these members' bills.
    std::optional<QSet<QString>> members;
    quint64 ticket = 0;
    // The bills whose acknowledgement is stored from the claim on.
    std::shared_ptr<const QSet<qint64>> acknowledged;
};

// An answer that brings copies of bills and replaces nothing.
Claim claimCopies(const QString& userId);
// An answer about one book that replaces none of its bills by time (its
// budgets of a period, its reimbursable bills).
Claim claimBook(const QString& userId, qint64 bookId);
// An answer that replaces the book's synchronised bills in [start, end],
// those of the members only when some are named.
Claim claimRange(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                 std::optional<QSet<QString>> members = std::nullopt);

// An answer that carries no bills (categories, plans): only its user.
Claim claimUser(const QString& userId);

// Whether the claim's user is still the one signed in.
bool holds(const Claim& claim);
// As holds, and for a request sent signed out, whether nobody has signed
// in since: what the device keeps for itself signed out (its own
// categories, a signed-out plan list) is stored for it alike.
bool holdsOrStaysSignedOut(const Claim& claim);

// A period's budgets as an answer brings them.
struct Budgets {
    DateFilter period;
    QList<UserBudget> list;
};

// Replaces the claimed range's bills by the answer's, a part per turn of
// the event loop, then the period's budgets when the answer brings them.
// True when everything was stored.
QCoro::Task<bool> storeRange(Claim claim, QList<Bill> bills, std::optional<Budgets> budgets = std::nullopt,
                             int slice = month_store::kSlice);
// Stores the answer's bills as the server's copies (in one transaction, so
// a caller's own transaction may hold it together with what the answer
// made). True when stored (nothing to store included).
bool storeCopies(const Claim& claim, const QList<Bill>& bills);
// Stores the bills an answer to the user's own change brings (what the
// server made of it), every one or none, so that the caller's transaction
// holds them together with the balance moves they carry. Nothing is stored,
// false, when the claim's user left, when the acknowledgement of one of them
// was stored since the claim (the ledger's row, or its deletion, is newer
// than the answer), or when one has unsent changes or a deletion mark here.
bool storeEvery(const Claim& claim, const QList<Bill>& bills);
// Replaces the claimed book's budgets of the period by the answer's.
bool storeBudgets(const Claim& claim, const Budgets& budgets);
// Replaces the claim's user's synchronised reimbursable bills of the claimed
// book that are reimbursed (or not) by the first page of that list, as far
// as the page covers them: newest first, it covers the bills down to its
// oldest one while more pages follow, the whole list when none does.
bool storeReimbursable(const Claim& claim, bool reimbursed, const QList<Bill>& firstPage, bool hasMore);

// Renews a freshness stamp of the claim's user; nothing once that user left.
bool stamp(const Claim& claim, const QString& key);

// The ledger's rows of an answer's bills, in the answer's order, with their
// categories: what a screen shows once the answer is stored. A bill the
// ledger no longer holds or marks deleted is left out.
QList<Bill> asStored(const QList<Bill>& answered);

}  // namespace answer_store
