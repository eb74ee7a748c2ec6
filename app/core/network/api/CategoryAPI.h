#pragma once

#include "core/json.h"
#include "core/network/AbsRequest.h"

#include <QCoroTask>
#include <QString>
#include <optional>

// The category area: a book's categories, the icon choices, saving,
// deleting (after a check of the bills filed under a category), order and
// level. Ids of -1 mean "none" (no parent, a new category, no replacement).
class CategoryAPI {
public:
    // Type -1 for all types; no book sends no "bookid".
    QCoro::Task<APIResult> list(const QString& uid, std::optional<qint64> bookId, int type) const;
    QCoro::Task<APIResult> iconList() const;
    QCoro::Task<APIResult> submit(const QString& uid, std::optional<qint64> bookId, qint64 parentId, qint64 categoryId,
                                  const QString& name, const QString& icon, int type) const;
    // One new category per object of the array.
    QCoro::Task<APIResult> submitMultiple(const QString& uid, std::optional<qint64> bookId, qint64 parentId,
                                          const Json& categories, int type) const;
    // The category's bills move to newCategoryId when one is given.
    QCoro::Task<APIResult> delete_(const QString& uid, qint64 categoryId, qint64 newCategoryId) const;
    QCoro::Task<APIResult> deleteCheck(const QString& uid, qint64 categoryId) const;
    // The JSON text of the ids in their new order.
    QCoro::Task<APIResult> reorder(const QString& uid, const QString& ids) const;
    // Parent -1 makes the category a first-level one.
    QCoro::Task<APIResult> changeLevel(const QString& uid, qint64 categoryId, qint64 parentId) const;
    QCoro::Task<APIResult> moveSubCategory(const QString& uid, qint64 categoryId, qint64 parentId) const;
};
