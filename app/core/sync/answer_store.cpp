#include "core/sync/answer_store.h"

#include "account/AccountManager.h"
#include "core/sync/DataSyncer.h"
#include "database/BillDao.h"
#include "database/UserBudgetDao.h"
#include "utils/functions.h"

#include <QDebug>
#include <QHash>
#include <algorithm>

namespace answer_store {

namespace {

// How many ids one read of the ledger names.
constexpr qsizetype kIdsPerRead = 500;

// The ticket of the newest answer stored, or being stored, per replaced
// list that is no range of time: a period's budgets, a reimbursement list.
QHash<QString, quint64>& newestStored() {
    static QHash<QString, quint64> tickets;
    return tickets;
}

QString budgetsKey(const Claim& claim, const DateFilter& period) {
    return QStringLiteral("budgets|%1|%2|%3").arg(claim.userId).arg(claim.bookId.value_or(0)).arg(period.getValue());
}

QString reimbursableKey(const Claim& claim, bool reimbursed) {
    return QStringLiteral("bx|%1|%2|%3").arg(claim.userId).arg(claim.bookId.value_or(0)).arg(reimbursed ? 1 : 0);
}

// Takes the list for the claim's answer unless a newer one took it.
bool takeList(const QString& key, quint64 ticket) {
    if (newestStored().value(key) > ticket) return false;
    newestStored().insert(key, ticket);
    return true;
}

bool acknowledgedMeanwhile(const Claim& claim, qint64 billId) {
    return claim.acknowledged && claim.acknowledged->contains(billId);
}

// The answer's bills less those acknowledged since the claim.
QList<Bill> notAcknowledged(const Claim& claim, const QList<Bill>& bills) {
    QList<Bill> out;
    out.reserve(bills.size());
    for (const Bill& b : bills)
        if (!acknowledgedMeanwhile(claim, b.id)) out.append(b);
    return out;
}

Claim claimOf(const QString& userId, std::optional<qint64> bookId) {
    Claim claim;
    claim.userId = userId;
    claim.bookId = bookId;
    claim.ticket = month_store::takeTicket();
    claim.acknowledged = DataSyncer::dataSyncer().watchAcknowledged();
    return claim;
}

bool saveBudgets(const Claim& claim, const Budgets& budgets) {
    // Filed under the book asked for, whatever the answer names.
    QList<UserBudget> list = budgets.list;
    for (UserBudget& b : list) b.bookId = *claim.bookId;
    return UserBudgetDao().saveBudgetList(*claim.bookId, budgets.period, list);
}

}  // namespace

Claim claimCopies(const QString& userId) { return claimOf(userId, std::nullopt); }

Claim claimBook(const QString& userId, qint64 bookId) { return claimOf(userId, bookId); }

Claim claimRange(const QString& userId, qint64 bookId, qint64 start, qint64 end,
                 std::optional<QSet<QString>> members) {
    Claim claim = claimOf(userId, bookId);
    claim.range = std::make_pair(start, end);
    claim.members = std::move(members);
    return claim;
}

Claim claimUser(const QString& userId) {
    Claim claim;
    claim.userId = userId;
    return claim;
}

bool holds(const Claim& claim) { return AccountManager::isSignedIn(claim.userId); }

bool holdsOrStaysSignedOut(const Claim& claim) {
    return claim.userId.isEmpty() ? !AccountManager::isLogin() : holds(claim);
}

QCoro::Task<bool> storeRange(Claim claim, QList<Bill> bills, std::optional<Budgets> budgets, int slice) {
    if (!claim.range || !claim.bookId) co_return false;
    // A newer answer's budgets of the period are stored already: this
    // answer's month is no newer either.
    if (budgets && (!holds(claim) || !takeList(budgetsKey(claim, budgets->period), claim.ticket))) co_return false;
    const month_store::Range range{claim.userId, *claim.bookId, claim.range->first, claim.range->second,
                                   claim.members};
    auto storing = month_store::store(range, claim.ticket, std::move(bills), claim.acknowledged, slice);
    const bool stored = co_await std::move(storing);
    if (!stored) co_return false;
    if (!budgets) co_return true;
    const QString key = budgetsKey(claim, budgets->period);
    if (!holds(claim) || newestStored().value(key) != claim.ticket) co_return false;
    co_return saveBudgets(claim, *budgets);
}

bool storeCopies(const Claim& claim, const QList<Bill>& bills) {
    if (!holds(claim)) return false;
    const QList<Bill> fresh = notAcknowledged(claim, bills);
    return fresh.isEmpty() || BillDao().saveServerCopies(fresh);
}

bool storeEvery(const Claim& claim, const QList<Bill>& bills) {
    if (!holds(claim)) return false;
    for (const Bill& b : bills) {
        if (acknowledgedMeanwhile(claim, b.id)) {
            qDebug() << "answer: bill" << b.id << "was acknowledged meanwhile; nothing stored";
            return false;
        }
    }
    return bills.isEmpty() || BillDao().saveEvery(bills);
}

bool storeBudgets(const Claim& claim, const Budgets& budgets) {
    if (!claim.bookId || !holds(claim) || !takeList(budgetsKey(claim, budgets.period), claim.ticket)) return false;
    return saveBudgets(claim, budgets);
}

bool storeReimbursable(const Claim& claim, bool reimbursed, const QList<Bill>& firstPage, bool hasMore) {
    if (!claim.bookId || !holds(claim) || !takeList(reimbursableKey(claim, reimbursed), claim.ticket)) return false;
    // A stored bill older than the page's oldest one may be on a next page:
    // only the later ones are known to be no longer listed. The second of
    // the oldest stays too, as the next page may start within it. An empty
    // page followed by more covers nothing.
    std::optional<qint64> after;
    if (hasMore) {
        if (firstPage.isEmpty()) return true;
        after = std::min_element(firstPage.begin(), firstPage.end(), [](const Bill& a, const Bill& b) {
                    return a.time < b.time;
                })->time;
    }
    const QSet<qint64> keep = claim.acknowledged ? *claim.acknowledged : QSet<qint64>();
    return BillDao().refreshBxList(claim.userId, *claim.bookId, notAcknowledged(claim, firstPage), reimbursed, keep,
                                   after);
}

bool stamp(const Claim& claim, const QString& key) { return holds(claim) && functions::recordExpire(key); }

QList<Bill> asStored(const QList<Bill>& answered) {
    const BillDao dao;
    QHash<qint64, Bill> rows;
    rows.reserve(answered.size());
    for (qsizetype at = 0; at < answered.size(); at += kIdsPerRead) {
        const qsizetype n = std::min(kIdsPerRead, answered.size() - at);
        QStringList marks;
        QVariantList ids;
        for (qsizetype i = at; i < at + n; ++i) {
            marks << QStringLiteral("?");
            ids << answered[i].id;
        }
        const QString term = QStringLiteral("id IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        const auto read = dao.listRows(QStringList{term}, ids, {}, false);
        if (!read) {
            qWarning() << "answer: the stored bills could not be read";
            return {};
        }
        for (Bill& b : dao._listFromDB(*read, true)) rows.insert(b.id, std::move(b));
    }
    QList<Bill> out;
    out.reserve(answered.size());
    for (const Bill& b : answered) {
        const auto it = rows.constFind(b.id);
        if (it != rows.constEnd() && it->status != Bill::STATUS_DELETED) out.append(*it);
    }
    return out;
}

}  // namespace answer_store
