#include "account/UserDataEraser.h"

#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "bean/json_helpers.h"
#include "core/KV.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"
#include "core/sync/category_upload.h"
#include "database/CategoryDao.h"
#include "utils/image/ImageCache.h"
#include "utils/upload/FileUploadProcessor.h"

#include <QDebug>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

namespace user_data {

namespace {

// The books other than the default one (-1) that the user's stored book
// list holds, as owner or member.
std::optional<QVariantList> heldBooks(QSqlDatabase& db, const QString& uid) {
    const auto rows = sqlexec::select(
        db, QStringLiteral("SELECT bookid FROM user_book2 WHERE bookid<>-1 AND (userid=? OR memberid=?)"), {uid, uid});
    if (!rows) return std::nullopt;
    QVariantList ids;
    for (const Json& row : *rows) ids << sqlexec::toVariant(row.value("bookid", Json()));
    return ids;
}

// "bookid IN (...)" over the ids, each a bound argument appended to args.
QString inBooks(const QVariantList& ids, QVariantList& args) {
    if (ids.isEmpty()) return QStringLiteral("0");
    QStringList marks;
    for (const QVariant& id : ids) {
        marks << QStringLiteral("?");
        args << id;
    }
    return QStringLiteral("bookid IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool eraseRows(QSqlDatabase& db, const QString& uid) {
    const auto held = heldBooks(db, uid);
    if (!held) return false;
    const QVariantList byUser{uid};
    // The categories that the bills left after the user's are gone file
    // under, with their parents: those bills keep showing them.
    const QString used = QStringLiteral("SELECT cateid FROM user_bill WHERE cateid IS NOT NULL");
    QVariantList leftArgs;
    const QString leftBooks = inBooks(*held, leftArgs) +
                              QStringLiteral(" AND bookid NOT IN (SELECT bookid FROM user_book2) AND bookid NOT IN "
                                             "(SELECT bookid FROM user_bill WHERE bookid IS NOT NULL)");
    // In this order: bills before the categories they keep, book rows
    // before the member lists of books that nothing refers to any more.
    const std::pair<QString, QVariantList> steps[] = {
        {QStringLiteral("DELETE FROM user_bill WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM category WHERE userid=? AND id NOT IN (") + used +
             QStringLiteral(") AND id NOT IN (SELECT parentid FROM category WHERE parentid>0 AND id IN (") + used +
             QStringLiteral("))"),
         byUser},
        {QStringLiteral("DELETE FROM book_member WHERE id=?"), byUser},
        // The stored book rows that name nobody else.
        {QStringLiteral("DELETE FROM user_book2 WHERE (userid=? OR memberid=?) "
                        "AND COALESCE(userid,'') IN ('',?) AND COALESCE(memberid,'') IN ('',?)"),
         {uid, uid, uid, uid}},
        {QStringLiteral("DELETE FROM book_member WHERE ") + leftBooks, leftArgs},
        {QStringLiteral("DELETE FROM user_asset WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM user_card WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM user_budget WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM user_installment WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM user_repeattask WHERE userid=?"), byUser},
        {QStringLiteral("DELETE FROM user_log WHERE userid=?"), byUser},
    };
    // The exchanges first: one stored before exchanges named their user is
    // known as the user's by the user's category it names.
    if (!CategoryDao().eraseExchangesIn(db, uid)) return false;
    for (const auto& [sql, args] : steps)
        if (!sqlexec::exec(db, sql, args)) return false;
    return true;
}

// The cache addresses of the pictures in the rows' "images" cells; a cell
// that cannot be read names none.
void addPictureAddresses(const std::vector<Json>& rows, QSet<QString>& addresses) {
    for (const Json& row : rows) {
        try {
            const auto keys = parseJsonImages(row);
            if (!keys) continue;
            for (const QString& key : *keys)
                for (const QString& address : Bill::getImageAddresses(key)) addresses.insert(address);
        } catch (const std::exception&) {
            // A cell the bill reader refuses names no picture it can show.
        }
    }
}

void addAvatars(const std::vector<Json>& rows, QSet<QString>& addresses) {
    for (const Json& row : rows) {
        const Json& avatar = row.value("avatar", Json());
        if (avatar.is_string()) addresses.insert(QString::fromStdString(avatar.get<std::string>()));
    }
}

// The cache addresses of the pictures that go with the user and of those
// that stay for somebody else.
struct Pictures {
    QSet<QString> gone;
    QSet<QString> kept;
};

// The cache addresses of the user's bill pictures and avatars (the
// account's and those of the user's memberships) and of those that a row of
// someone else (another user's bill or membership, a bill recorded signed
// out) still shows: a shared book's picture stays for its other members.
// Nothing when a read failed.
std::optional<Pictures> pictureAddresses(QSqlDatabase& db, const QString& uid) {
    const QString pictures = QStringLiteral("SELECT images FROM user_bill WHERE images IS NOT NULL AND images<>'[]' AND ");
    const QString avatars = QStringLiteral("SELECT avatar FROM book_member WHERE avatar IS NOT NULL AND ");
    const auto ownPictures = sqlexec::select(db, pictures + QStringLiteral("userid=?"), {uid});
    const auto otherPictures = sqlexec::select(db, pictures + QStringLiteral("COALESCE(userid,'')<>?"), {uid});
    const auto ownAvatars = sqlexec::select(db, avatars + QStringLiteral("id=?"), {uid});
    const auto otherAvatars = sqlexec::select(db, avatars + QStringLiteral("COALESCE(id,'')<>?"), {uid});
    if (!ownPictures || !otherPictures || !ownAvatars || !otherAvatars) return std::nullopt;
    Pictures found;
    addPictureAddresses(*ownPictures, found.gone);
    addPictureAddresses(*otherPictures, found.kept);
    addAvatars(*ownAvatars, found.gone);
    addAvatars(*otherAvatars, found.kept);
    return found;
}

// The addresses of the pictures uploaded for the user in this run (a bill
// never saved names them in no row) and of the account's avatar, taken on
// the window's thread.
QSet<QString> picturesOfTheRun(const QString& uid, const std::optional<QString>& avatar) {
    QSet<QString> addresses;
    for (const QString& key : imageUploadProcessor().takeCachedKeys(uid))
        for (const QString& address : Bill::getImageAddresses(key)) addresses.insert(address);
    if (avatar && !avatar->isEmpty()) addresses.insert(*avatar);
    return addresses;
}

// Removes from the picture cache in the folder `cacheRoot` the files of the
// user's pictures (those the rows name and those of the run) but those
// someone else's row still shows. True when none of them is left.
bool removePictures(const QString& cacheRoot, const Pictures& pictures, const QSet<QString>& ofTheRun) {
    bool removed = true;
    for (const QSet<QString>* addresses : {&pictures.gone, &ofTheRun})
        for (const QString& address : *addresses)
            if (!pictures.kept.contains(address) && !ImageCache::removeIn(cacheRoot, address)) removed = false;
    return removed;
}

// What follows the ledger's part: the settings kept for the user and the
// refusals remembered; true when everything of the user went.
bool eraseSettings(const QString& uid, bool rowsGone, bool picturesGone) {
    if (!rowsGone) qWarning() << "the deleted account's ledger rows could not be removed";
    if (!picturesGone) qWarning() << "the deleted account's cached pictures could not all be removed";
    category_upload::forgetRefusals(uid);
    const bool keysGone = KV::removeUserData(uid, {AccountManager::tokenKeyOf(uid)});
    return rowsGone && keysGone && picturesGone;
}

}  // namespace

bool eraseUser(const QString& uid, const std::optional<QString>& avatar) {
    if (uid.isEmpty()) return false;
    QSqlDatabase* db = DBProvider::db().database();
    const QSet<QString> ofTheRun = picturesOfTheRun(uid, avatar);
    bool rowsGone = false;
    bool picturesGone = false;
    if (db) {
        // Read while the user's rows still name the pictures.
        const std::optional<Pictures> pictures = pictureAddresses(*db, uid);
        picturesGone = pictures && removePictures(ImageCache::instance().root(), *pictures, ofTheRun);
        DbTransaction tx(*db);
        rowsGone = tx.ok() && eraseRows(*db, uid) && tx.commit();
    }
    return eraseSettings(uid, rowsGone, picturesGone);
}

QCoro::Task<bool> eraseUserBeside(QString uid, std::optional<QString> avatar) {
    if (uid.isEmpty()) co_return false;
    const QSet<QString> ofTheRun = picturesOfTheRun(uid, avatar);
    // Read in the transaction, while the user's rows still name the
    // pictures, and removed by the worker: thousands of files.
    auto picturesGone = std::make_shared<bool>(false);
    const QString cacheRoot = ImageCache::instance().root();
    DBProvider::LongWork work = [uid, ofTheRun, picturesGone, cacheRoot](QSqlDatabase& db) {
        const std::optional<Pictures> pictures = pictureAddresses(db, uid);
        *picturesGone = pictures && removePictures(cacheRoot, *pictures, ofTheRun);
        return eraseRows(db, uid);
    };
    // Started in a statement of its own (GCC 12, see DataSyncer::startSync).
    auto writing = DBProvider::db().writeBeside(std::move(work));
    const bool rowsGone = co_await std::move(writing);
    co_return eraseSettings(uid, rowsGone, *picturesGone);
}

}  // namespace user_data
