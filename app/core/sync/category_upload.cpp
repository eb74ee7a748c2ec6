#include "core/sync/category_upload.h"

#include "core/network/api/CategoryAPI.h"
#include "core/network/background_requests.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"

#include <QDebug>
#include <QHash>
#include <QList>
#include <optional>
#include <vector>

namespace category_upload {

namespace {

// generateId: a millisecond time followed by five digits. Any time since
// 2000 gives an id of at least this; the server numbers its own far lower.
constexpr qint64 kFirstDeviceId = 946684800000LL * 100000;

// The server's categories of a book, parents and children alike; nothing
// when the list could not be had.
QCoro::Task<std::optional<QList<Category>>> serverCategories(QString userId, qint64 bookId) {
    QCoro::Task<APIResult> request = [&] {
        // Nobody asked for it: an offline spell is told once.
        const background_requests::Scope quiet;
        return CategoryAPI().list(userId, bookId, -1);
    }();
    const APIResult result = co_await std::move(request);
    const auto* list = result.isSuccess() ? result.dataAs<std::vector<Category>>() : nullptr;
    if (!list) co_return std::nullopt;
    QList<Category> flat;
    for (const Category& c : *list) {
        flat.append(c);
        if (c.subList) flat.append(*c.subList);
    }
    co_return flat;
}

// The server's category standing for the device's one: the same id, else
// the same name and type at the same level.
std::optional<Category> matchIn(const QList<Category>& server, const Category& mine) {
    for (const Category& c : server)
        if (c.id == mine.id) return c;
    for (const Category& c : server)
        if (c.name == mine.name && c.type == mine.type && c.isParent() == mine.isParent()) return c;
    return std::nullopt;
}

// Creates the device's category on the server; its answered copy, or
// nothing when it was refused or answered without the category.
QCoro::Task<std::optional<Category>> create(QString userId, Category mine) {
    QCoro::Task<APIResult> request = [&] {
        const background_requests::Scope quiet;
        const qint64 parent = mine.parentid.value_or(Category::NON_PARENT_ID);
        return CategoryAPI().submit(userId, mine.bookId, isDeviceMade(parent) ? Category::NON_PARENT_ID : parent, -1,
                                    mine.name.value_or(QString()), mine.icon.value_or(QString()), int(mine.type));
    }();
    const APIResult result = co_await std::move(request);
    const auto* created = result.isSuccess() ? result.dataAs<Category>() : nullptr;
    if (!created || !created->id) co_return std::nullopt;
    co_return *created;
}

}  // namespace

bool isDeviceMade(qint64 categoryId) { return categoryId >= kFirstDeviceId; }

QCoro::Task<QSet<qint64>> placeOnServer(QString userId) {
    QSet<qint64> unplaced;
    if (userId.isEmpty()) co_return unplaced;
    // The device's categories in use, by book: one list request per book.
    QHash<qint64, QList<Category>> byBook;
    const CategoryDao categories;
    for (const qint64 id : BillDao().unsentCategoryIds(userId)) {
        if (!isDeviceMade(id)) continue;
        const auto mine = categories.findById(Json(id));
        // Without its row there is nothing to name it by: the bill goes as it is.
        if (!mine || !mine->name) continue;
        byBook[mine->bookId.value_or(BillDao::DEFAULT_BOOK_ID)].append(*mine);
    }
    for (auto it = byBook.cbegin(); it != byBook.cend(); ++it) {
        const qint64 bookId = it.key();
        const std::optional<QList<Category>> server = co_await serverCategories(userId, bookId);
        for (const Category& mine : it.value()) {
            std::optional<Category> theirs = server ? matchIn(*server, mine) : std::nullopt;
            if (server && !theirs) theirs = co_await create(userId, mine);
            if (!theirs) {
                unplaced.insert(*mine.id);
                continue;
            }
            if (theirs->id == mine.id) continue;  // the server knows it after all
            // Stored as the user's own in the asked book when the answer
            // leaves either out, as the category screens store lists.
            if (!theirs->bookId) theirs->bookId = bookId;
            if (!theirs->userid) theirs->userid = userId;
            if (!categories.refileUnsentBills(*mine.id, *theirs, userId)) {
                qWarning() << "category" << *mine.id << "could not be exchanged for the server's" << *theirs->id;
                unplaced.insert(*mine.id);
            }
        }
    }
    co_return unplaced;
}

}  // namespace category_upload
