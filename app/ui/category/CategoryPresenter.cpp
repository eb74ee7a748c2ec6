#include "ui/category/CategoryPresenter.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/network/api/CategoryAPI.h"
#include "core/sync/answer_store.h"
#include "book/BookManager.h"
#include "generated/l10n.h"
#include "ui/common/accepted_answer.h"
#include "ui/category/starter_categories.h"
#include "utils/functions.h"

#include <QDebug>
#include <vector>

namespace {

// The server holds what the form sent but this device has no copy of it: the
// form must not send it again, and the lists of its book and type ask the
// server next time.
void announceHeldByServer(std::optional<qint64> bookId, qint64 type) {
    qWarning() << "category form: the accepted categories were not stored here";
    KV::removeUser(ManagePresenter::refreshKey(bookId.value_or(-1), type));
    accepted_answer::announce({});
}

// Files a category of an answer about the book: under the book when the
// answer names none, and on the private default book under its owner.
void fileUnderBook(Category& c, qint64 bookId, const QString& owner) {
    if (!c.bookId) c.bookId = bookId;
    if (*c.bookId == BasePresenter::kDefaultBookId) c.userid = owner;
}

}  // namespace

QString BasePresenter::localUserId() { return localUserIdOf(AccountManager::userId()); }

QString BasePresenter::localUserIdOf(const QString& userId) {
    return userId.isEmpty() ? QStringLiteral("u10001") : userId;
}

QList<Category> BasePresenter::loadList(qint64 bookId, qint64 type) const {
    QList<Category> list = _dao.getListByType(localUserId(), bookId, type);
    // Signed out the server holds no categories of this device: the local
    // book starts with the starter set, so a bill can be recorded at once.
    if (list.isEmpty() && bookId == kDefaultBookId && !AccountManager::isLogin())
        list = starter_categories::ensure(_dao, localUserId(), type);
    return list;
}

bool BasePresenter::saveList(const QList<Category>& list, qint64 type, bool replace) const {
    return _dao.saveNewList(localUserId(), list, type, replace);
}

QString ManagePresenter::refreshKey(qint64 bookId, qint64 type) {
    return QStringLiteral("refresh_cate_%1_%2").arg(bookId).arg(type);
}

bool ManagePresenter::needRefresh(qint64 bookId, qint64 type) const {
    return functions::isExpired(refreshKey(bookId, type), kRefreshIntervalMs);
}

QList<Category> ManagePresenter::loadSubList(qint64 parentId) const {
    return _dao.getSubList(AccountManager::userId(), parentId);
}

QCoro::Task<Pair<QList<Category>, QList<Category>>> ManagePresenter::refresh(qint64 bookId, qint64 type) const {
    const answer_store::Claim claim = answer_store::claimUser(AccountManager::userId());
    const APIResult result = co_await CategoryAPI().list(claim.userId, bookId, int(type));
    Pair<QList<Category>, QList<Category>> lists;
    // Nothing of it belongs to whoever signed in since (nor to an erased
    // user): no categories, no starter set, no stamp.
    if (!answer_store::holdsOrStaysSignedOut(claim)) co_return lists;
    const QString owner = localUserIdOf(claim.userId);
    const auto* received = result.isSuccess() ? result.dataAs<std::vector<Category>>() : nullptr;
    if (!result.isSuccess()) {
        // Without the server's list the local default book must not stay
        // without categories; any other book is the server's alone.
        if (bookId == kDefaultBookId) {
            if (type != 1) lists.first = starter_categories::ensure(_dao, owner, 0);
            if (type != 0) lists.second = starter_categories::ensure(_dao, owner, 1);
        }
        co_return lists;
    }
    if (received) {
        for (Category c : *received) {
            // The answer belongs to the asked book; rows without a book id
            // would otherwise be stored under the local default book, which
            // is private: its categories are the asking user's.
            fileUnderBook(c, bookId, owner);
            if (c.subList)
                for (Category& child : *c.subList) fileUnderBook(child, bookId, owner);
            if (c.type == 1)
                lists.second.append(c);
            else if (c.type == 0)
                lists.first.append(c);
        }
    }
    // An empty list of a type leaves the local one alone: the answer may
    // simply not have carried that type.
    if (!lists.first.isEmpty()) _dao.saveNewList(owner, lists.first, 0, true);
    if (!lists.second.isEmpty()) _dao.saveNewList(owner, lists.second, 1, true);
    // The claim holds: the signed-in user's stamps are the asking user's.
    if (type == -1) {
        functions::recordExpire(refreshKey(bookId, 0));
        functions::recordExpire(refreshKey(bookId, 1));
    } else {
        functions::recordExpire(refreshKey(bookId, type));
    }
    co_return lists;
}

QCoro::Task<ManagePresenter::Submitted> ManagePresenter::submit(std::optional<qint64> bookId, qint64 parentId,
                                                                 qint64 categoryId, const QString& name,
                                                                 const std::optional<QString>& icon,
                                                                 qint64 type) const {
    const answer_store::Claim claim = answer_store::claimUser(AccountManager::userId());
    const APIResult result = co_await CategoryAPI().submit(claim.userId, bookId, parentId, categoryId, name,
                                                           icon.value_or(QString()), int(type));
    if (!result.isSuccess()) co_return Submitted::Refused;
    if (!answer_store::holdsOrStaysSignedOut(claim)) co_return Submitted::UserLeft;
    const auto* saved = result.dataAs<Category>();
    if (!saved || !(categoryId < 1 ? _dao.insert(*saved) : _dao.update(*saved))) {
        announceHeldByServer(bookId, type);
        EventBus::eventBus().sendEvent(QStringLiteral("category.update"), int(type));
        co_return Submitted::ServerOnly;
    }
    EventBus::eventBus().sendEvent(QStringLiteral("category.update"), int(saved->type));
    co_return Submitted::Stored;
}

QCoro::Task<ManagePresenter::MultipleResult> ManagePresenter::submitMultiple(std::optional<qint64> bookId,
                                                                             qint64 parentId,
                                                                             const QList<CategoryIcon>& icons,
                                                                             qint64 type) const {
    Json picked = Json::array();
    for (const CategoryIcon& icon : icons)
        if (!icon.isGroup()) picked.push_back(icon.toJson());
    const answer_store::Claim claim = answer_store::claimUser(AccountManager::userId());
    const APIResult result = co_await CategoryAPI().submitMultiple(claim.userId, bookId, parentId, picked, int(type));
    MultipleResult out;
    if (!result.isSuccess()) co_return out;
    out.ok = true;
    if (!answer_store::holdsOrStaysSignedOut(claim)) co_return out;
    if (result.json && result.json->is_object() && result.json->contains("repeats"))
        out.repeats = (*result.json)["repeats"];
    const auto* created = result.dataAs<std::vector<Category>>();
    if (created && !created->empty()) {
        if (!_dao.saveAll(QList<Category>(created->begin(), created->end()))) announceHeldByServer(bookId, type);
    } else if (!out.repeats || !out.repeats->is_array() || out.repeats->empty()) {
        // Accepted without naming what it made or what it refused: the
        // categories exist on the server only.
        announceHeldByServer(bookId, type);
    }
    EventBus::eventBus().sendEvent(QStringLiteral("category.reorder"), int(type));
    co_return out;
}

QCoro::Task<std::optional<DeleteCategoryCheckResult>> ManagePresenter::deleteCheck(qint64 categoryId) const {
    const APIResult result = co_await CategoryAPI().deleteCheck(AccountManager::userId(), categoryId);
    if (!result.isSuccess()) co_return std::nullopt;
    const auto* check = result.dataAs<DeleteCategoryCheckResult>();
    co_return check ? std::optional<DeleteCategoryCheckResult>(*check) : std::nullopt;
}

QCoro::Task<bool> ManagePresenter::delete_(Category category, qint64 newCategoryId,
                                           std::optional<qint64> newBookId) const {
    const qint64 categoryId = category.id.value_or(-1);
    const answer_store::Claim claim = answer_store::claimUser(AccountManager::userId());
    const APIResult result = co_await CategoryAPI().delete_(claim.userId, categoryId, newCategoryId);
    if (!result.isSuccess() || !answer_store::holdsOrStaysSignedOut(claim)) co_return false;
    // The bills that move to another book are those of the user who asked.
    const auto moved =
        _dao.deleteMovingBills(categoryId, newCategoryId > 0 ? newCategoryId : -1, claim.userId, newBookId);
    if (!moved) {
        // The server has deleted it: say the deletion did not land here and
        // take the server's list, so no screen keeps offering it.
        functions::toast(S::of().common_error_failed());
        co_await refresh(category.bookId.value_or(BookManager::DEFAULT_BOOK_ID), category.type);
        EventBus::eventBus().sendEvent(QStringLiteral("category.update"), int(category.type));
        co_return false;
    }
    qDebug() << "==========更改账单的分类ID，数量 " << *moved;
    EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
    co_return true;
}

QCoro::Task<bool> ManagePresenter::changeLevel(Category category, qint64 newParentId, bool move) const {
    const answer_store::Claim claim = answer_store::claimUser(AccountManager::userId());
    const qint64 id = category.id.value_or(-1);
    // One co_await per statement: GCC 12 miscompiles awaits inside ?:.
    APIResult result;
    if (move)
        result = co_await CategoryAPI().moveSubCategory(claim.userId, id, newParentId);
    else
        result = co_await CategoryAPI().changeLevel(claim.userId, id, newParentId);
    if (!result.isSuccess() || !answer_store::holdsOrStaysSignedOut(claim)) co_return false;
    if (const auto* answered = result.dataAs<Category>()) {
        // The answer belongs to the category's book; a row written without
        // one would drop out of the book's list.
        Category changed = *answered;
        if (!changed.bookId) changed.bookId = category.bookId;
        _dao.update(changed);
    }
    EventBus::eventBus().sendEvent(QStringLiteral("category.update"), int(category.type));
    co_return true;
}

QCoro::Task<bool> ManagePresenter::reOrder(QList<Category>& list, qint64 type) const {
    // The caller's records get their new places at once; from here on the
    // task works on its own copy, which outlives the caller's list.
    QStringList ids;
    QList<qint64> placed;
    for (qsizetype i = 0; i < list.size(); ++i) {
        list[i].sort = i;
        ids << QString::number(list[i].id.value_or(-1));
        if (list[i].id) placed << *list[i].id;
    }
    const qint64 bookId = list.isEmpty() ? kDefaultBookId : list.first().bookId.value_or(kDefaultBookId);
    const QString text = QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
    const answer_store::Claim claim = answer_store::claimUser(AccountManager::userId());
    const APIResult result = co_await CategoryAPI().reorder(claim.userId, text);
    if (!result.isSuccess() || !answer_store::holdsOrStaysSignedOut(claim)) co_return false;
    // Only the places: a category renamed, added or moved while the request
    // was under way keeps what was stored (on the default book only the
    // asking user's rows are placed).
    if (!_dao.reOrder(localUserIdOf(claim.userId), bookId, placed))
        qWarning() << "categories: the new order was not stored";
    EventBus::eventBus().sendEvent(QStringLiteral("category.reorder"), int(type));
    co_return true;
}

QList<CategoryIcon> CategoryIconPresenter::getAll() const {
    QList<CategoryIcon> out;
    for (const CategoryIcon& icon : _dao.getAll())
        if (icon.isGroup() || (icon.icon && !icon.icon->isEmpty()) || (icon.name && !icon.name->isEmpty()))
            out.append(icon);
    return out;
}

QCoro::Task<std::optional<QList<CategoryIcon>>> CategoryIconPresenter::refresh() const {
    const APIResult result = co_await CategoryAPI().iconList();
    if (!result.isSuccess()) co_return std::nullopt;
    QList<CategoryIcon> list;
    if (const auto* icons = result.dataAs<std::vector<CategoryIcon>>()) list = QList<CategoryIcon>(icons->begin(), icons->end());
    if (!_dao.saveNewList(list)) qDebug() << "category icons: the library was not stored";
    co_return list;
}
