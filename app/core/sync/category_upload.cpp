#include "core/sync/category_upload.h"

#include "account/AccountManager.h"
#include "core/network/api/CategoryAPI.h"
#include "core/network/background_requests.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "generated/l10n.h"
#include "utils/functions.h"

#include <QDebug>
#include <QHash>
#include <QList>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace category_upload {

namespace {

// generateId: a millisecond time followed by five digits. Any time since
// 2000 gives an id of at least this; the server numbers its own far lower.
constexpr qint64 kFirstDeviceId = 946684800000LL * 100000;

// The categories the server refused, as they stood then, by id: the
// signed-in user's alone. Asking again at every request gets the same answer
// and tells the user nothing new; after a sign-out the server is asked once
// more (it may only have been busy).
struct Refusals {
    QString userId;
    QHash<qint64, Category> categories;
};

Refusals& refusals() {
    static Refusals known;
    return known;
}

// The user's refusals; another user's are forgotten when this user's run
// begins (that user signed out or was replaced).
QHash<qint64, Category>& refusalsOf(const QString& userId) {
    Refusals& known = refusals();
    if (known.userId != userId) {
        known.userId = userId;
        known.categories.clear();
    }
    return known.categories;
}

// Whether the server refused the category for the user as it stands now;
// an edit (name, icon, type, place) offers it again.
bool refusedBefore(const QString& userId, const Category& mine) {
    const QHash<qint64, Category>& refused = refusalsOf(userId);
    const auto it = refused.constFind(*mine.id);
    if (it == refused.constEnd()) return false;
    const Category& then = *it;
    return then.name == mine.name && then.icon == mine.icon && then.type == mine.type &&
           then.parentid == mine.parentid && then.level == mine.level && then.bookId == mine.bookId;
}

// Whether the user an answer was asked for is still the one signed in.
bool stillSignedIn(const QString& userId) { return AccountManager::userId() == userId; }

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

// What a creation brought: the server's copy; or that the server accepted
// it without one readable here (a save all the same: its list tells the
// id); or that it refused (an error code; no answer at all is no refusal).
struct Created {
    std::optional<Category> category;
    bool accepted = false;
    bool refused = false;
};

// Creates the device's category on the server, a child under the parent
// the server numbered (none: at the top).
QCoro::Task<Created> create(QString userId, Category mine, qint64 parentId) {
    QCoro::Task<APIResult> request = [&] {
        const background_requests::Scope quiet;
        return CategoryAPI().submit(userId, mine.bookId, parentId, -1, mine.name.value_or(QString()),
                                    mine.icon.value_or(QString()), int(mine.type));
    }();
    const APIResult result = co_await std::move(request);
    if (result.isSuccess()) {
        const auto* created = result.dataAs<Category>();
        if (created && created->id) co_return Created{*created, true, false};
        co_return Created{std::nullopt, true, false};
    }
    // -1: no answer came, or none that could be read.
    co_return Created{std::nullopt, false, result.ec != -1};
}

// One run over the user's categories.
struct Run {
    QString userId;
    QSet<qint64> unplaced;
    QStringList refusedNames;
    // The user signed out or another signed in while a request was out.
    bool userLeft = false;
};

// One book's placing: the server's categories (and those created on the
// way), and the device's categories placed or given up so far.
struct BookPlacing {
    qint64 bookId;
    QList<Category> server;
    QHash<qint64, Category> placed;
    QSet<qint64> failed;
};

// The server's category standing for the device's one: the same id, else
// the same name and type at the same level, a child under `parentId` (the
// server's id of its parent) when that is known.
std::optional<Category> matchIn(const QList<Category>& server, const Category& mine,
                                std::optional<qint64> parentId) {
    for (const Category& c : server)
        if (c.id == mine.id) return c;
    for (const Category& c : server) {
        if (c.name != mine.name || c.type != mine.type || c.isParent() != mine.isParent()) continue;
        if (!mine.isParent() && parentId && c.parentid != parentId) continue;
        return c;
    }
    return std::nullopt;
}

// Places one category of the device on the server (its parent first when
// the device made that too) and files its bills under the server's copy.
// The server's category; nothing when it could not be placed or the user
// left (run.userLeft).
QCoro::Task<std::optional<Category>> placeOne(Run& run, BookPlacing& book, Category mine) {
    const qint64 id = *mine.id;
    if (const auto it = book.placed.constFind(id); it != book.placed.constEnd()) co_return *it;
    if (book.failed.contains(id) || refusedBefore(run.userId, mine)) co_return std::nullopt;
    const CategoryDao categories;

    // The server's id of a child's parent: the device's parent is placed
    // first, so the child is created under it and stored with it here.
    std::optional<qint64> parentId;
    const qint64 parent = mine.parentid.value_or(Category::NON_PARENT_ID);
    if (!mine.isParent() && isDeviceMade(parent)) {
        std::optional<Category> parentRow = categories.findById(Json(parent));
        if (parentRow && parentRow->name) {
            auto placing = placeOne(run, book, *parentRow);
            const std::optional<Category> theirParent = co_await std::move(placing);
            if (!theirParent) {
                book.failed.insert(id);
                co_return std::nullopt;
            }
            parentId = theirParent->id;
        } else {
            parentId = categories.exchangedFor(run.userId, parent);
        }
    } else if (!mine.isParent() && parent > 0) {
        parentId = parent;
    }

    std::optional<Category> theirs = matchIn(book.server, mine, parentId);
    if (!theirs) {
        auto creating = create(run.userId, mine, parentId.value_or(Category::NON_PARENT_ID));
        const Created made = co_await std::move(creating);
        if (!stillSignedIn(run.userId)) {
            run.userLeft = true;
            co_return std::nullopt;
        }
        if (made.category) {
            theirs = made.category;
            book.server.append(*theirs);
        } else if (made.accepted) {
            // Saved there: the book's list, asked again, names it.
            auto listing = serverCategories(run.userId, book.bookId);
            std::optional<QList<Category>> server = co_await std::move(listing);
            if (!stillSignedIn(run.userId)) {
                run.userLeft = true;
                co_return std::nullopt;
            }
            if (server) book.server = std::move(*server);
            theirs = matchIn(book.server, mine, parentId);
        } else if (made.refused) {
            refusalsOf(run.userId).insert(id, mine);
            run.refusedNames << mine.name.value_or(QString());
        }
        // Not named yet (no answer, or a list without it): the bills wait
        // and the next request looks again.
        if (!theirs) {
            book.failed.insert(id);
            co_return std::nullopt;
        }
    }
    if (theirs->id != mine.id) {  // else the server knows it after all
        // Stored as the user's own in the asked book when the answer leaves
        // either out, as the category screens store lists.
        if (!theirs->bookId) theirs->bookId = book.bookId;
        if (!theirs->userid) theirs->userid = run.userId;
        if (!categories.refileUnsentBills(id, *theirs, run.userId)) {
            qWarning() << "category" << id << "could not be exchanged for the server's" << *theirs->id;
            book.failed.insert(id);
            co_return std::nullopt;
        }
    }
    book.placed.insert(id, *theirs);
    co_return theirs;
}

// Names the categories the server refused in this run, once.
void tellRefused(const QStringList& names) {
    if (names.isEmpty()) return;
    const S s = S::of();
    QStringList quoted;
    for (const QString& name : names) quoted << QStringLiteral("“%1”").arg(name);
    functions::toast(s.category_sync_refused().arg(quoted.join(s.common_comma())), 4000);
}

}  // namespace

bool isDeviceMade(qint64 categoryId) { return categoryId >= kFirstDeviceId; }

void forgetRefusals(const QString& userId) {
    if (refusals().userId == userId) refusals().categories.clear();
}

void resetForTests() { refusals() = Refusals(); }

QCoro::Task<QSet<qint64>> placeOnServer(QString userId) {
    Run run{userId, {}, {}, false};
    if (userId.isEmpty()) co_return run.unplaced;
    // The device's categories in use, by book: one list request per book.
    QHash<qint64, QList<Category>> byBook;
    const CategoryDao categories;
    for (const qint64 id : BillDao().unsentCategoryIds(userId)) {
        if (!isDeviceMade(id)) continue;
        // Exchanged before (the bill was saved by a screen opened earlier):
        // the bill follows the exchange.
        if (const auto to = categories.exchangedFor(userId, id)) {
            if (!categories.moveUnsentBills(id, *to, userId)) run.unplaced.insert(id);
            continue;
        }
        const auto mine = categories.findById(Json(id));
        // Without its row there is nothing to name it by: the bill goes as it is.
        if (!mine || !mine->name) continue;
        if (refusedBefore(userId, *mine)) {
            run.unplaced.insert(id);
            continue;
        }
        byBook[mine->bookId.value_or(BillDao::DEFAULT_BOOK_ID)].append(*mine);
    }
    for (auto it = byBook.cbegin(); it != byBook.cend() && !run.userLeft; ++it) {
        auto listing = serverCategories(userId, it.key());
        std::optional<QList<Category>> server = co_await std::move(listing);
        if (!stillSignedIn(userId)) {
            run.userLeft = true;
            break;
        }
        BookPlacing book{it.key(), server.value_or(QList<Category>()), {}, {}};
        for (const Category& mine : it.value()) {
            if (!server) {
                run.unplaced.insert(*mine.id);
                continue;
            }
            auto placing = placeOne(run, book, mine);
            const std::optional<Category> theirs = co_await std::move(placing);
            if (run.userLeft) break;
            if (!theirs) run.unplaced.insert(*mine.id);
        }
    }
    if (run.userLeft) {
        // Nothing more is stored for the user who left; whatever was not
        // placed waits for that user's next request.
        for (const QList<Category>& list : std::as_const(byBook))
            for (const Category& mine : list) run.unplaced.insert(*mine.id);
        co_return run.unplaced;
    }
    tellRefused(run.refusedNames);
    co_return run.unplaced;
}

}  // namespace category_upload
