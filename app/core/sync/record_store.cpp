#include "core/sync/record_store.h"

#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/sync/month_store.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "database/BookDao.h"

#include <QHash>
#include <vector>

namespace record_store {

namespace {

// When each record was last changed by an acknowledged action, by user and
// kind: a ticket of the sequence the claims take theirs from, so a claim
// tells whether it was taken before. A few entries per action of the
// session; kept in memory only.
QHash<QString, QHash<qint64, quint64>>& changes() {
    static QHash<QString, QHash<qint64, quint64>> marks;
    return marks;
}

QString keyOf(const QString& userId, Kind kind) {
    return QString::number(static_cast<int>(kind)) + QLatin1Char('|') + userId;
}

const RowDao& tableOf(Kind kind) {
    static const AssetDao accounts;
    static const CardDao cards;
    static const BookDao books;
    switch (kind) {
    case Kind::Cards: return cards;
    case Kind::Books: return books;
    case Kind::Accounts: break;
    }
    return accounts;
}

// When each account's balance last moved here or at the server's
// acknowledgement, by user: a ticket as above.
QHash<QString, QHash<qint64, quint64>>& moves() {
    static QHash<QString, QHash<qint64, quint64>> marks;
    return marks;
}

// By user, the accounts each unsent bill's changes moved, as far as this
// run of the program saw them: an edit takes a bill off an account its row
// no longer names. A bill the ledger no longer holds unsent is forgotten.
QHash<QString, QHash<qint64, QSet<qint64>>>& heldByBills() {
    static QHash<QString, QHash<qint64, QSet<qint64>>> held;
    return held;
}

void noteMoves(const QString& userId, const QList<qint64>& accountIds) {
    if (accountIds.isEmpty()) return;
    const quint64 ticket = month_store::takeTicket();
    QHash<qint64, quint64>& marks = moves()[userId];
    for (const qint64 id : accountIds)
        if (id > 0) marks.insert(id, ticket);
}

// The accounts moved by the user's bills that are still unsent, less the
// bills no longer unsent.
QSet<qint64> heldByUnsentBills(const QString& userId) {
    QSet<qint64> out;
    const auto found = heldByBills().find(userId);
    if (found == heldByBills().end() || found->isEmpty()) return out;
    const QSet<qint64> unsent = BillDao().unsentAmong(userId, found->keys());
    for (auto it = found->begin(); it != found->end();) {
        if (!unsent.contains(it.key())) {
            it = found->erase(it);
            continue;
        }
        out.unite(it.value());
        ++it;
    }
    return out;
}

// Whether the two hold the same balance: the money and, of a debt, the
// principal and repaid total (what the roads that move balances change).
bool sameBalance(const Asset& a, const Asset& b) {
    const auto loanOf = [](const Asset& x) {
        return x.loanInfo ? std::make_pair(x.loanInfo->money, x.loanInfo->totalpay)
                          : std::make_pair(std::optional<double>(), std::optional<double>());
    };
    return a.money == b.money && loanOf(a) == loanOf(b);
}

// Gives `into` the balance of `from`.
void takeBalance(Asset& into, const Asset& from) {
    into.money = from.money;
    if (!from.loanInfo) return;
    if (!into.loanInfo) into.loanInfo = LoanInfo();
    into.loanInfo->money = from.loanInfo->money;
    into.loanInfo->totalpay = from.loanInfo->totalpay;
}

// Puts the stored balances back over what a list wrote; an account the
// list removed comes back as it was. The accounts whose row is not the
// list's; nothing when a write failed.
std::optional<QSet<qint64>> putBalancesBack(const std::vector<Asset>& stored) {
    QSet<qint64> kept;
    const AssetDao dao;
    for (const Asset& before : stored) {
        std::optional<Asset> now = dao.findById(before.dbID());
        if (!now) {
            if (!dao.insert(before)) return std::nullopt;
        } else if (!sameBalance(*now, before)) {
            takeBalance(*now, before);
            if (!dao.update(*now)) return std::nullopt;
        } else {
            continue;
        }
        kept.insert(before.assetId);
    }
    return kept;
}

}  // namespace

void markMoved(const QString& userId, const QList<qint64>& accountIds, const QList<qint64>& unsentBills) {
    noteMoves(userId, accountIds);
    if (unsentBills.isEmpty() || accountIds.isEmpty()) return;
    QHash<qint64, QSet<qint64>>& held = heldByBills()[userId];
    for (const qint64 bill : unsentBills)
        for (const qint64 id : accountIds)
            if (id > 0) held[bill].insert(id);
}

void markAcknowledged(const QString& userId, const QList<qint64>& billIds, const QList<qint64>& accountIds) {
    QList<qint64> moved = accountIds;
    const auto found = heldByBills().constFind(userId);
    if (found != heldByBills().constEnd()) {
        for (const qint64 bill : billIds) {
            const auto held = found->constFind(bill);
            if (held != found->constEnd()) moved += QList<qint64>(held->begin(), held->end());
        }
    }
    noteMoves(userId, moved);
}

QSet<qint64> balancesKept(const answer_store::Claim& claim) {
    QSet<qint64> out = BillDao().unsentAccountIds(claim.userId);
    out.unite(heldByUnsentBills(claim.userId));
    const auto found = moves().constFind(claim.userId);
    if (found != moves().constEnd()) {
        for (auto it = found->constBegin(); it != found->constEnd(); ++it)
            if (it.value() > claim.ticket) out.insert(it.key());
    }
    return out;
}

void resetForTests() {
    changes().clear();
    moves().clear();
    heldByBills().clear();
}

void markChanged(const QString& userId, Kind kind, const QList<qint64>& ids) {
    if (ids.isEmpty()) return;
    const quint64 ticket = month_store::takeTicket();
    QHash<qint64, quint64>& marks = changes()[keyOf(userId, kind)];
    for (const qint64 id : ids) marks.insert(id, ticket);
}

QSet<qint64> changedSince(const answer_store::Claim& claim, Kind kind) {
    QSet<qint64> out;
    const auto found = changes().constFind(keyOf(claim.userId, kind));
    if (found == changes().constEnd()) return out;
    for (auto it = found->constBegin(); it != found->constEnd(); ++it)
        if (it.value() > claim.ticket) out.insert(it.key());
    return out;
}

namespace detail {

Kept storeKeeping(const answer_store::Claim& claim, Kind kind,
                  const std::function<bool(const QSet<qint64>& kept)>& replace) {
    if (!answer_store::holds(claim)) return std::nullopt;
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return std::nullopt;
    DbTransaction tx(*db);
    if (!tx.ok()) return std::nullopt;
    QSet<qint64> kept = changedSince(claim, kind);
    // A replacement removes the rows it covers before it writes the list:
    // the kept ones are read first and written back as they were after it.
    // One no longer stored (deleted meanwhile) stays away.
    const RowDao& table = tableOf(kind);
    std::vector<RowDao::RowToSave> rows;
    for (const qint64 id : kept) {
        if (std::optional<Json> row = table.findItemById(Json(id))) rows.push_back({Json(id), std::move(*row)});
    }
    // The accounts whose balance moved here keep only that balance.
    std::vector<Asset> balances;
    if (kind == Kind::Accounts) {
        for (const qint64 id : balancesKept(claim) - kept) {
            std::optional<Asset> stored = AssetDao().findById(Json(id));
            if (stored && stored->userid == claim.userId) balances.push_back(std::move(*stored));
        }
    }
    if (!replace(kept)) return std::nullopt;
    if (!rows.empty() && !table.saveRows(rows)) return std::nullopt;
    const std::optional<QSet<qint64>> balanceKept = putBalancesBack(balances);
    if (!balanceKept) return std::nullopt;
    if (!tx.commit()) return std::nullopt;
    return kept.unite(*balanceKept);
}

}  // namespace detail

Kept storeAccounts(const answer_store::Claim& claim, const QList<Asset>& accounts, qint64 status, bool keepDebtLoan) {
    return storeList<Asset>(claim, Kind::Accounts, accounts, [&](const QList<Asset>& fresh) {
        return AssetDao().savePreviewList(claim.userId, fresh, status, keepDebtLoan);
    });
}

}  // namespace record_store
