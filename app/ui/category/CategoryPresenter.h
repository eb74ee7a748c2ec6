#pragma once

#include "bean/Category.h"
#include "bean/CategoryIcon.h"
#include "bean/DeleteCategoryCheckResult.h"
#include "database/CategoryDao.h"
#include "utils/VNotifier.h"

#include <QCoroTask>
#include <QList>
#include <optional>

// Reads and replaces a book's categories in the local database.
class BasePresenter {
public:
    virtual ~BasePresenter() = default;

    // Signed out, the categories kept on this device are filed under this
    // user id, so local reads and replacements use it in place of "".
    static QString localUserId();
    // The id the categories of the user ("" signed out) are filed under.
    static QString localUserIdOf(const QString& userId);

    static constexpr qint64 kDefaultBookId = -1;

    // The book's top-level categories of the type (by level, sort, id), each
    // with its children in subList; empty when there are none. Signed out,
    // a local default book without categories of the type first gets the
    // starter set.
    QList<Category> loadList(qint64 bookId, qint64 type) const;
    // Saves the list (parents each followed by their children). With
    // replace, the stored categories of the list's book and type go first.
    bool saveList(const QList<Category>& list, qint64 type, bool replace) const;

protected:
    CategoryDao _dao;
};

// Adds the server operations on a book's categories. Every request sends
// the signed-in user's id, or "" when nobody is signed in. An answer is
// stored, stamped and announced only while the user who asked is signed in
// (or, asked signed out, while nobody has signed in since), and its writes
// are that user's; once the user has left, an operation answers as if the
// server had given nothing to store.
class ManagePresenter : public BasePresenter {
public:
    static constexpr qint64 kRefreshIntervalMs = 86400000;  // 24 hours

    // True when the list of the book and type was fetched more than 24 hours
    // ago, or never.
    bool needRefresh(qint64 bookId, qint64 type) const;
    // Fetches the book's categories of the type (-1: both types), stores
    // each non-empty list in place of the local one of its type (keeping the
    // categories stored bills use) and records the stamp of every asked
    // type. Answers (spending list, income list). When the request failed
    // nothing is stamped and both are empty, except that a local default
    // book without categories of an asked type gets the starter set, which
    // is answered for that type. Both are empty, with nothing written, once
    // the user who asked has left. On the default book the answer's
    // categories are filed under the user who asked.
    QCoro::Task<Pair<QList<Category>, QList<Category>>> refresh(qint64 bookId, qint64 type) const;
    // The stored children of the parent (the signed-in user's), by sort, id.
    QList<Category> loadSubList(qint64 parentId) const;

    // What became of a submitted category: refused by the server, stored
    // here too, held by the server only (its answer named no category or
    // it could not be stored here; the user has been told and the lists ask
    // the server at their next load), or accepted for a user who has left
    // meanwhile (nothing stored or told).
    enum class Submitted { Refused, Stored, ServerOnly, UserLeft };
    // Saves a new (categoryId below 1) or edited category at the server,
    // then stores the answered one and sends "category.update".
    QCoro::Task<Submitted> submit(std::optional<qint64> bookId, qint64 parentId, qint64 categoryId, const QString& name,
                             const std::optional<QString>& icon, qint64 type) const;
    struct MultipleResult {
        // The server accepted them. When its answer named no category or
        // they could not be stored here, the user has been told they show
        // after the next refresh and the lists ask the server next time;
        // accepted for a user who has left, nothing is stored or told.
        bool ok = false;
        // Icons whose names the book already had, as the server listed them.
        std::optional<Json> repeats;
    };
    // One new category per picked icon (group headers skipped).
    QCoro::Task<MultipleResult> submitMultiple(std::optional<qint64> bookId, qint64 parentId,
                                               const QList<CategoryIcon>& icons, qint64 type) const;
    // How many bills the category holds; nothing when the request failed.
    QCoro::Task<std::optional<DeleteCategoryCheckResult>> deleteCheck(qint64 categoryId) const;
    // Deletes the category at the server and locally, and moves its local
    // bills to newCategoryId (-1: none). With newBookId (a replacement in
    // another book) only the signed-in user's bills move, into that book, as
    // the server moves them. False when the server refused or no local row
    // was deleted; in the second case the server has deleted it already, so
    // the user is told and the category's list is fetched again (then
    // "category.update" with its type). False, with nothing written, once
    // the user who asked has left.
    QCoro::Task<bool> delete_(Category category, qint64 newCategoryId,
                              std::optional<qint64> newBookId = std::nullopt) const;
    // Makes the category a child of newParentId (-1: top-level), or with
    // move puts a child under another parent, at the server; then stores
    // the answered category and sends "category.update" with the type of
    // the category given. False when the server refused or the user who
    // asked has left (nothing stored).
    QCoro::Task<bool> changeLevel(Category category, qint64 newParentId, bool move) const;
    // Numbers the list 0, 1, 2... in its order (the sort values stay set on
    // the records even when the server refuses), sends the order and, once
    // accepted, stores the listed categories' places (nothing else of them)
    // and sends "category.reorder". False when
    // the server refused or the user who asked has left (nothing stored).
    QCoro::Task<bool> reOrder(QList<Category>& list, qint64 type) const;

    static QString refreshKey(qint64 bookId, qint64 type);
};

// The icon library of the category form, kept in the local icon table.
class CategoryIconPresenter {
public:
    // The stored library in server order (headers and icons), empty rows
    // skipped.
    QList<CategoryIcon> getAll() const;
    // Asks the server for the library and stores it; nothing when the
    // request failed.
    QCoro::Task<std::optional<QList<CategoryIcon>>> refresh() const;

private:
    CategoryIconDao _dao;
};
