#pragma once

#include "bean/Book.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "ui/book/list/BookListContract.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

// The data road of account books: the stored books first, the server when
// they are missing or stale, the answer stored (books and their members),
// sorted, handed to the view and compared with the current book.
//
// Visibility v: 1 visible books, 0 hidden ones, -1 all. The presenter lives
// as a child of its screen's object (or of the sheet that calls it without a
// view); when that is gone results are no longer handed over, while what
// the server sent is still stored.
class BookListPresenterImpl : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshIntervalMs = 43'200'000;  // 12 hours

    explicit BookListPresenterImpl(BookListView* view = nullptr, QObject* owner = nullptr);

    // The stored list first (unless forced), then the server when signed in
    // and the stored list is empty or stale (always when forced).
    QCoro::Task<> refresh(int visible, bool force);
    // The user's stored books of that visibility, in book order.
    QList<Book> loadFromDB(int visible) const;
    // What a list of that visibility shows from the device: the stored
    // books or, while none is stored (a device that has not reached the
    // server yet), the signed-in user's default book, which needs no row.
    static QList<Book> shownFromDevice(QList<Book> stored, int visible);
    // book/list: stored, sorted (as stored where an action changed a book
    // since the request left), handed over, compared with the current book
    // and stamped; nothing when the request failed.
    QCoro::Task<std::optional<QList<Book>>> loadFromAPI(int visible);

    // "book_refresh_<v>"; v -1 has no key of its own.
    static QString refreshKey(int visible);
    // Whether the visibility's stamp (both stamps for -1) is older than the interval.
    static bool isStale(int visible, qint64 intervalMs);
    // Drops both stamps, so every book list's next refresh asks the server.
    static void expireStamps();
    // Visible books first, then by sort (books without one last), creation
    // time and id; stable.
    static void _sortBookList(QList<Book>& list);
    // Sends "book.submit" or "book.rangechanged" when the fetched current
    // book changed, after taking it as the current book.
    static void _checkCurrentBookChange(const QList<Book>& list);

private:
    static QCoro::Task<std::optional<QList<Book>>> _fetch(QPointer<BookListPresenterImpl> self, int visible);
    static QCoro::Task<> _refresh(QPointer<BookListPresenterImpl> self, int visible, bool force);
    // The user's books of that visibility (-1: all) as stored, in the one
    // book order.
    static QList<Book> _storedList(const QString& uid, int visible);
    // Replaces them by the list, those changed since the claim kept as
    // stored (record_store).
    static record_store::Kept _saveList(const answer_store::Claim& claim, const QList<Book>& list, int visible);
    static void _recordStamps(const answer_store::Claim& claim, int visible);

    BookListView* _view;
};
