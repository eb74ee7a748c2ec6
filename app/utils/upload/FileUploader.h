#pragma once

#include "utils/upload/FileItem.h"

#include <QCoroTask>
#include <QString>
#include <functional>
#include <optional>

// Carries one item's file into object storage.
class AbsFileUploader {
public:
    // Called with the item and the fraction sent, for every progress report.
    using Progress = std::function<void(const FileItemPtr& item, double fraction)>;

    explicit AbsFileUploader(FileItemPtr item) : _item(std::move(item)) {}
    virtual ~AbsFileUploader() = default;

    const FileItemPtr& item() const { return _item; }
    // True when the storage service accepted the object; the item then
    // carries its key.
    virtual QCoro::Task<bool> startUpload(QString token, Progress progress) = 0;
    // After a failed upload: whether the storage service answered and
    // refused the file, rather than not being reached.
    bool refused() const { return _refused; }

protected:
    void setRefused(bool refused) { _refused = refused; }

private:
    FileItemPtr _item;
    bool _refused = false;
};

// Puts the item's file under a fresh random key (after the prefix, when
// given: a folder of the bucket) through our object-storage client.
class QiniuFileUploader : public AbsFileUploader {
public:
    explicit QiniuFileUploader(FileItemPtr item, std::optional<QString> keyPrefix = std::nullopt)
        : AbsFileUploader(std::move(item)), _keyPrefix(std::move(keyPrefix)) {}
    QCoro::Task<bool> startUpload(QString token, Progress progress) override;

private:
    std::optional<QString> _keyPrefix;
};
