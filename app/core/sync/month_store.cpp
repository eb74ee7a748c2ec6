#include "core/sync/month_store.h"

#include "account/AccountManager.h"
#include "core/database/DBProvider.h"
#include "database/BillDao.h"
#include "utils/pause.h"

#include <QHash>
#include <algorithm>

namespace month_store {

namespace {

quint64 g_tickets = 0;

// The ticket of the answer stored last, or being stored, per range.
QHash<QString, quint64>& newestStored() {
    static QHash<QString, quint64> tickets;
    return tickets;
}

QString keyOf(const Range& r) {
    return QStringLiteral("%1|%2|%3|%4").arg(r.userId).arg(r.bookId).arg(r.start).arg(r.end);
}

// Whether the store may go on after a turn of the event loop.
bool mayGoOn(const Range& range, const QString& key, quint64 ticket) {
    return AccountManager::isSignedIn(range.userId) && DBProvider::db().isVerified() &&
           newestStored().value(key) == ticket;
}

}  // namespace

quint64 takeTicket() { return ++g_tickets; }

QCoro::Task<bool> store(Range range, quint64 ticket, QList<Bill> bills,
                        std::shared_ptr<const QSet<qint64>> keepAsStored, int slice) {
    const QString key = keyOf(range);
    if (newestStored().value(key) > ticket || !AccountManager::isSignedIn(range.userId)) co_return false;
    newestStored().insert(key, ticket);
    const qsizetype size = std::max(slice, 1);
    QSet<qint64> answered;
    answered.reserve(bills.size());
    for (qsizetype from = 0; from < bills.size(); from += size) {
        if (from > 0) {
            co_await Pause{std::chrono::milliseconds(0)};
            if (!mayGoOn(range, key, ticket)) co_return false;
        }
        QList<Bill> part;
        part.reserve(std::min(size, bills.size() - from));
        for (qsizetype i = from; i < std::min(from + size, bills.size()); ++i) {
            answered.insert(bills[i].id);
            if (!keepAsStored || !keepAsStored->contains(bills[i].id)) part.append(bills[i]);
        }
        if (!part.isEmpty() && !BillDao().saveServerCopies(part)) co_return false;
    }
    if (!bills.isEmpty()) {
        co_await Pause{std::chrono::milliseconds(0)};
        if (!mayGoOn(range, key, ticket)) co_return false;
    }
    if (keepAsStored) answered.unite(*keepAsStored);
    co_return BillDao().removeRangeExcept(range.userId, range.bookId, range.start, range.end, answered);
}

}  // namespace month_store
