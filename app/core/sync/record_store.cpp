#include "core/sync/record_store.h"

#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/sync/month_store.h"
#include "database/AssetDao.h"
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

}  // namespace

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
    const QSet<qint64> kept = changedSince(claim, kind);
    // A replacement removes the rows it covers before it writes the list:
    // the kept ones are read first and written back as they were after it.
    // One no longer stored (deleted meanwhile) stays away.
    const RowDao& table = tableOf(kind);
    std::vector<RowDao::RowToSave> rows;
    for (const qint64 id : kept) {
        if (std::optional<Json> row = table.findItemById(Json(id))) rows.push_back({Json(id), std::move(*row)});
    }
    if (!replace(kept)) return std::nullopt;
    if (!rows.empty() && !table.saveRows(rows)) return std::nullopt;
    if (!tx.commit()) return std::nullopt;
    return kept;
}

}  // namespace detail

Kept storeAccounts(const answer_store::Claim& claim, const QList<Asset>& accounts, qint64 status, bool keepDebtLoan) {
    return storeList<Asset>(claim, Kind::Accounts, accounts, [&](const QList<Asset>& fresh) {
        return AssetDao().savePreviewList(claim.userId, fresh, status, keepDebtLoan);
    });
}

}  // namespace record_store
