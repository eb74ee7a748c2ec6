#pragma once

#include "bean/Bill.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

// Stores the server's copy of a book's range of bills (a month, a year, a
// statistics period). A month of thousands of bills takes the UI thread a
// tenth of a second and more in one transaction, so it is stored a part per
// turn of the event loop (BillDao::saveServerCopies), and the bills the
// server no longer holds are removed last (BillDao::removeRangeExcept).
// Every state in between is sound: each part is whole, a bill is never
// doubled (ids are keys), rows with unsent changes are never replaced, and
// none is removed before the whole answer is stored; a program ended
// half-way shows the range partly in its older copy until the next refresh,
// which asks again since the range was not stamped. Screens reach it through
// answer_store.
namespace month_store {

// Where an answer goes: the user it was asked for, the book, and the first
// and last second of the range.
struct Range {
    QString userId;
    qint64 bookId = 0;
    qint64 start = 0;
    qint64 end = 0;
    // The members whose bills the answer holds, when the request asked for
    // some members of a shared book only: the other members' bills of the
    // range are not the answer's to remove.
    std::optional<QSet<QString>> members = std::nullopt;
};

// The place of a request in the order requests are sent in: taken right
// before it goes out. The answer of an earlier request that comes after a
// later one's for the same range, or for one that overlaps it, is older: it
// is not stored over it.
quint64 takeTicket();

// How many bills one turn of the event loop stores: a few milliseconds in a
// ledger of a million bills.
constexpr int kSlice = 500;

// Replaces the range's synchronised bills by the server's list, `slice`
// bills per turn. The bills named in `keepAsStored` (it may grow while the
// store runs) stay as the ledger holds them: their acknowledgement is newer
// than the answer. Stops, false, when the user is no longer signed in, the
// ledger proved unusable, a write failed, or a later request's answer for
// the range, or an overlapping one, is being stored.
QCoro::Task<bool> store(Range range, quint64 ticket, QList<Bill> bills,
                        std::shared_ptr<const QSet<qint64>> keepAsStored, int slice = kSlice);

}  // namespace month_store
