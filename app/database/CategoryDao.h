#pragma once

#include "bean/Category.h"
#include "bean/CategoryIcon.h"
#include "database/BaseDao.h"

#include <functional>

// Categories of the books, read back as a two-level tree. The local default
// book (-1) is private, so its queries also match the user; any other book
// is shared and matched by its id alone.
class CategoryDao : public BaseDao<Category> {
public:
    QString getTableName() const override { return QStringLiteral("category"); }

    // The parents of a book and type (by level, sort, id), each with its
    // children in subList. Rows of neither shape are left out.
    QList<Category> getListByType(const QString& userId, qint64 bookId, qint64 type) const;
    QList<qint64> getSubListIds(const QString& userId, qint64 parentId) const;
    QList<Category> getSubList(const QString& userId, qint64 parentId) const;
    // Saves the list, parents followed by their children. With `clear`, the
    // book's categories of the type are replaced in the same transaction, so
    // a failure keeps the old ones. False on failure.
    bool saveNewList(const QString& userId, const QList<Category>& list, qint64 type, bool clear) const;
    // Stores each category's position in the order given as its sort, in
    // one transaction, for the book's categories (on the default book only
    // the user's); nothing else of a stored row changes, and a category not
    // listed stays as stored. False, with the old order kept, on failure.
    bool reOrder(const QString& userId, qint64 bookId, const QList<qint64>& categoryIds) const;
    // Replaces the book's stored categories of the type (both types without
    // one; on the default book only the user's) by the flat list, in one
    // transaction. A category that a stored bill still files under stays,
    // a child with its parent (unless the list files that child anew), so
    // no bill ever loses its category to a fresh list; such a child whose
    // parent the list moved to the other type or under another parent
    // stands at the top of its type. False on failure, the old rows kept.
    bool replaceBookCategories(const QString& userId, qint64 bookId, std::optional<qint64> type,
                               const QList<Category>& flat) const;
    // Deletes the category and points the bills filed under it at
    // newCategoryId, in one transaction. With newBookId only the user's bills
    // move, and into that book. The number of bills changed; nothing (and no
    // change) when no category row was deleted or a step failed.
    std::optional<int> deleteMovingBills(qint64 categoryId, qint64 newCategoryId, const QString& userId,
                                         std::optional<qint64> newBookId) const;
    // Exchanges the category `fromId` for the server's `to`, in one
    // transaction: `to` is stored here, the user's unsent bills of `fromId`
    // are filed under it and the exchange is remembered as the user's
    // (exchangedFor), for the user's bills saved under `fromId` later by a
    // screen opened before. `fromId` itself goes once no bill files under
    // it, if it is the user's (the signed-out set stays for the signed-out
    // device and for other users, each exchanging it for their own); its
    // children then file under `to`. The number of bills moved; nothing
    // (and no change) when a step failed.
    std::optional<int> refileUnsentBills(qint64 fromId, const Category& to, const QString& userId) const;
    // The id of the server's category that the user's sync exchanged
    // `fromId` for. A row stored before exchanges named their user counts
    // for the user whose stored category it names, and for nobody else.
    std::optional<qint64> exchangedFor(const QString& userId, qint64 fromId) const;
    // The category a bill of the user saved now under `category` files
    // under: the server's one the user's sync exchanged it for (its stored
    // row, or the category under the server's id when that row is gone), or
    // the category itself. Signed out (no user), always the category itself.
    Category filedUnder(const QString& userId, const Category& category) const;
    // Forgets every exchange of the user, in the caller's transaction (the
    // account's erase), before the user's categories go: a row stored before
    // exchanges named their user is read by the category it names. False on
    // failure.
    bool eraseExchanges(const QString& userId) const;
    // The same on the caller's connection `db`.
    bool eraseExchangesIn(QSqlDatabase& db, const QString& userId) const;
    // Files the user's unsent bills of `fromId` under `toId`; the number
    // moved, nothing on failure.
    std::optional<int> moveUnsentBills(qint64 fromId, qint64 toId, const QString& userId) const;
    // The book's first category of the type that is not editable, or nothing.
    std::optional<Category> findDefaultCategory(const QString& userId, qint64 bookId, qint64 type) const;

private:
    // Hands each category matching the condition, as a record, to the sink
    // in the order; false when the query failed.
    bool _eachRecord(const QString& where, const QVariantList& args, const std::vector<OrderByCol>& order,
                     const std::function<void(Category&&)>& sink) const;
    std::optional<std::vector<Json>> _children(const QString& userId, qint64 parentId) const;
    bool _raiseStrandedChildren(const QString& userId, qint64 bookId) const;
};

// The icon catalogue the category editor offers; rows are numbered by the table.
class CategoryIconDao : public BaseDao<CategoryIcon> {
public:
    QString getTableName() const override { return QStringLiteral("category_icon"); }

    // Replaces the whole catalogue in one transaction; false (old catalogue
    // kept) on failure.
    bool saveNewList(const QList<CategoryIcon>& list) const;
    QList<CategoryIcon> getAll() const;
};
