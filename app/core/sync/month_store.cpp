#include "core/sync/month_store.h"

#include "account/AccountManager.h"
#include "core/database/DBProvider.h"
#include "database/BillDao.h"
#include "utils/pause.h"

#include <algorithm>
#include <vector>

namespace month_store {

namespace {

quint64 g_tickets = 0;

// The ticket of the answer stored last, or being stored, per range.
struct Stored {
    Range range;
    quint64 ticket = 0;
};

std::vector<Stored>& stored() {
    static std::vector<Stored> ranges;
    return ranges;
}

bool overlap(const Range& a, const Range& b) {
    return a.userId == b.userId && a.bookId == b.bookId && a.start <= b.end && b.start <= a.end;
}

bool sameRange(const Range& a, const Range& b) {
    return a.userId == b.userId && a.bookId == b.bookId && a.start == b.start && a.end == b.end;
}

// The newest ticket stored or being stored over any part of the range.
quint64 newestOver(const Range& range) {
    quint64 newest = 0;
    for (const Stored& s : stored())
        if (overlap(s.range, range)) newest = std::max(newest, s.ticket);
    return newest;
}

void noteStoring(const Range& range, quint64 ticket) {
    for (Stored& s : stored()) {
        if (sameRange(s.range, range)) {
            s.ticket = ticket;
            return;
        }
    }
    stored().push_back({range, ticket});
}

// Whether the store may go on after a turn of the event loop.
bool mayGoOn(const Range& range, quint64 ticket) {
    return AccountManager::isSignedIn(range.userId) && DBProvider::db().isVerified() && newestOver(range) == ticket;
}

// Waits for a long write under way (DBProvider::longWriteDone) and a copy
// of the log under way (DBProvider::logCopied), then whether the store may
// go on after those waits.
QCoro::Task<bool> logCopiedAndMayGoOn(Range range, quint64 ticket) {
    auto writing = DBProvider::db().longWriteDone();
    const bool waitedForWrite = co_await std::move(writing);
    auto copying = DBProvider::db().logCopied();
    const bool waited = co_await std::move(copying);
    co_return !(waited || waitedForWrite) || mayGoOn(range, ticket);
}

// The synchronised bills of the range that belong to members the answer
// does not speak for.
QSet<qint64> othersOf(const Range& range) {
    QSet<qint64> ids;
    if (!range.members) return ids;
    const QSet<QString>& members = *range.members;
    const QList<Bill> others = BillDao().listByRange(
        range.userId, range.bookId, range.start, range.end,
        [&](const Bill& b) { return b.status == Bill::STATUS_SYNCED && !members.contains(b.userid); }, false);
    for (const Bill& b : others) ids.insert(b.id);
    return ids;
}

}  // namespace

quint64 takeTicket() { return ++g_tickets; }

QCoro::Task<bool> store(Range range, quint64 ticket, QList<Bill> bills,
                        std::shared_ptr<const QSet<qint64>> keepAsStored, int slice) {
    if (newestOver(range) > ticket || !AccountManager::isSignedIn(range.userId)) co_return false;
    noteStoring(range, ticket);
    const qsizetype size = std::max(slice, 1);
    QSet<qint64> answered;
    answered.reserve(bills.size());
    for (qsizetype from = 0; from < bills.size(); from += size) {
        if (from > 0) {
            co_await Pause{std::chrono::milliseconds(0)};
            if (!mayGoOn(range, ticket)) co_return false;
        }
        // Started in a statement of its own (GCC 12, see RangeBillListPresenterImpl).
        auto waiting = logCopiedAndMayGoOn(range, ticket);
        if (!co_await std::move(waiting)) co_return false;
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
        if (!mayGoOn(range, ticket)) co_return false;
    }
    auto waiting = logCopiedAndMayGoOn(range, ticket);
    if (!co_await std::move(waiting)) co_return false;
    if (keepAsStored) answered.unite(*keepAsStored);
    answered.unite(othersOf(range));
    co_return BillDao().removeRangeExcept(range.userId, range.bookId, range.start, range.end, answered);
}

}  // namespace month_store
