#include "ui/category/CategoryPresenter.h"

#include "account/AccountManager.h"
#include "core/network/api/CategoryAPI.h"
#include "utils/functions.h"

#include <vector>

QList<Category> BasePresenter::loadList(qint64 bookId, qint64 type) const {
    return _dao.getListByType(AccountManager::userId(), bookId, type);
}

QString ManagePresenter::refreshKey(qint64 bookId, qint64 type) {
    return QStringLiteral("refresh_cate_%1_%2").arg(bookId).arg(type);
}

bool ManagePresenter::needRefresh(qint64 bookId, qint64 type) const {
    return functions::isExpired(refreshKey(bookId, type), kRefreshIntervalMs);
}

QCoro::Task<Pair<QList<Category>, QList<Category>>> ManagePresenter::refresh(qint64 bookId, qint64 type) const {
    const QString userId = AccountManager::userId();
    const APIResult result = co_await CategoryAPI().list(userId, bookId, int(type));
    Pair<QList<Category>, QList<Category>> lists;
    const auto* received = result.isSuccess() ? result.dataAs<std::vector<Category>>() : nullptr;
    if (!received) co_return lists;
    for (Category c : *received) {
        // The answer belongs to the asked book; rows without a book id would
        // otherwise be stored under the local default book.
        if (!c.bookId) c.bookId = bookId;
        if (c.subList)
            for (Category& child : *c.subList)
                if (!child.bookId) child.bookId = bookId;
        if (c.type == 1)
            lists.second.append(c);
        else if (c.type == 0)
            lists.first.append(c);
    }
    // An empty list of a type leaves the local one alone: the answer may
    // simply not have carried that type.
    if (!lists.first.isEmpty()) _dao.saveNewList(userId, lists.first, 0, true);
    if (!lists.second.isEmpty()) _dao.saveNewList(userId, lists.second, 1, true);
    functions::recordExpire(refreshKey(bookId, type));
    co_return lists;
}
