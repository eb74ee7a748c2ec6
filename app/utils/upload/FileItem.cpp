/*
 * Ties a picture to the sign-in it was queued in and builds items from either a local path or a
 * storage key.
 */
#include "utils/upload/FileItem.h"

#include "account/AccountManager.h"

UploadOwner UploadOwner::signedIn() { return {AccountManager::userId(), AccountManager::session()}; }

// Only the session number is compared; the user id plays no part.
bool UploadOwner::present() const { return AccountManager::session() == session; }

std::shared_ptr<FileItem> FileItem::local(const QString& path) {
    auto item = std::make_shared<FileItem>();
    item->path = path;
    return item;
}

std::shared_ptr<FileItem> FileItem::stored(const QString& fileKey) {
    auto item = std::make_shared<FileItem>();
    item->fileKey = fileKey;
    return item;
}

bool FileItem::isUrl() const { return (url && !url->isEmpty()) || (fileKey && !fileKey->isEmpty()); }

QString FileItem::toString() const {
    // Key and path go into one arg call, so a "%5" inside the key is not replaced by the path.
    return QStringLiteral("file-item-info:type=%1; status=%2; percent=%3; fileKey=%4; path=%5")
        .arg(type)
        .arg(status)
        .arg(percent)
        .arg(fileKey.value_or(QStringLiteral("null")), path.value_or(QStringLiteral("null")));
}
