/*
 * Uploads one item under a newly generated key and writes that key to the item only after the
 * storage client reports success, so a failed attempt leaves the item's fileKey as it was.
 */
#include "utils/upload/FileUploader.h"

#include "utils/functions.h"
#include "utils/upload/ObjectStorageClient.h"

#include <QDebug>

QCoro::Task<bool> QiniuFileUploader::startUpload(QString token, Progress progress) {
    const FileItemPtr item = this->item();
    const QString key = functions::_generateUploadFileKey(_keyPrefix);
    auto onProgress = [item, progress](double fraction) {
        if (progress) progress(item, fraction);
    };
    const StorageUploadResult result =
        co_await ObjectStorageClient::instance().putFile(token, key, item->path.value_or(QString()), onProgress);
    // Stored before the failure exit, because callers read refused() after a false result.
    setRefused(result.refused);
    if (!result.ok) {
        qDebug().noquote() << "发生错误: " + result.error;
        co_return false;
    }
    item->fileKey = key;
    co_return true;
}
