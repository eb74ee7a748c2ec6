#pragma once

#include <QString>
#include <memory>
#include <optional>

// Who a picture is uploaded for: the user who queued it, in that sign-in.
struct UploadOwner {
    QString userId;
    quint64 session = 0;

    // The user signed in now, in this sign-in.
    static UploadOwner signedIn();
    // This sign-in is still the one in force.
    bool present() const;
};

// One file attached to a bill (a picture) with its upload state. The panel
// that shows it and the queue that uploads it hold the same instance, so a
// change the queue makes is what the panel sees.
class FileItem {
public:
    static constexpr int TYPE_IMAGE = 1;

    static constexpr int STATUS_NONE = 1;  // waiting, or already belongs to a bill
    static constexpr int STATUS_UPLOADING = 2;
    static constexpr int STATUS_FAILED = 3;
    static constexpr int STATUS_UPLOADED = 4;

    std::optional<QString> path;     // local file to upload or show
    std::optional<QString> fileKey;  // storage key of the object
    std::optional<QString> url;      // full download address (saved bills)
    int type = TYPE_IMAGE;
    int status = STATUS_NONE;
    double percent = 0;
    // Failed because no upload token could be had: nothing of the picture
    // was sent, so asking again may succeed.
    bool retryable = false;
    // Removed from its panel, or its owner left: the queue no longer sends
    // it.
    bool withdrawn = false;
    // Set when it is first queued: it is uploaded only with its owner's
    // token, and only while its owner's sign-in lasts.
    std::optional<UploadOwner> owner;

    // A newly picked picture.
    static std::shared_ptr<FileItem> local(const QString& path);
    // A picture that already belongs to a bill.
    static std::shared_ptr<FileItem> stored(const QString& fileKey);

    // Shown from the network; needs no upload.
    bool isUrl() const;
    // Diagnostics only.
    QString toString() const;
};

using FileItemPtr = std::shared_ptr<FileItem>;
