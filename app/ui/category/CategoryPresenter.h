#pragma once

#include "bean/Category.h"
#include "database/CategoryDao.h"
#include "utils/VNotifier.h"

#include <QCoroTask>
#include <QList>

// Reads a book's categories from the local database.
class BasePresenter {
public:
    virtual ~BasePresenter() = default;

    // The book's top-level categories of the type (by level, sort, id), each
    // with its children in subList; empty when there are none.
    QList<Category> loadList(qint64 bookId, qint64 type) const;

protected:
    CategoryDao _dao;
};

// Adds the server refresh of a book's category lists, throttled by a
// freshness stamp per book and type.
class ManagePresenter : public BasePresenter {
public:
    static constexpr qint64 kRefreshIntervalMs = 86400000;  // 24 hours

    // True when the list of the book and type was fetched more than 24 hours
    // ago, or never.
    bool needRefresh(qint64 bookId, qint64 type) const;
    // Fetches the book's categories of the type, stores each non-empty list
    // in place of the local one of its type and records the stamp. Answers
    // (spending list, income list); both empty when the request failed.
    QCoro::Task<Pair<QList<Category>, QList<Category>>> refresh(qint64 bookId, qint64 type) const;

    static QString refreshKey(qint64 bookId, qint64 type);
};
