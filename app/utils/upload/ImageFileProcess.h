#pragma once

#include "utils/image/ImageBounds.h"
#include "utils/upload/FileItem.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

// Prepares a picked picture for upload. On desktops the picture is
// re-encoded in process as a JPEG of quality 80 at its own size (a JPEG
// beyond the pixel budget shrinks to fit it), which also leaves its metadata
// behind. Nothing else is ever uploaded: a file that is no picture, or one
// too large to decode, is refused. The result goes into a temporary file of
// the application's private cache folder.
class ImageFileProcess {
public:
    static constexpr int kDesktopQuality = 80;

    struct Prepared {
        image_bounds::Verdict verdict = image_bounds::Verdict::NotAPicture;
        QByteArray jpeg;  // empty unless the verdict is Ok
    };

    // The temporary file's path, or nothing when the file is refused or
    // cannot be prepared (the upload then fails; nothing is sent). Decoding,
    // re-encoding and writing run as a picture job, beside the UI thread.
    QCoro::Task<std::optional<QString>> preProcessFile(FileItemPtr item) const;

    // The bytes of a desktop upload: the picture as a quality-80 JPEG.
    static Prepared reencodeForDesktop(const QByteArray& bytes);
    static Prepared reencodeFileForDesktop(const QString& path);
    // A new temporary file with the bytes, whose name ends in "_vltmp.jpg";
    // nothing when it cannot be made.
    static std::optional<QString> createTempFile(const QByteArray& bytes);
};

// Fills the picture cache for an uploaded item, so it shows at once under
// its download address.
class ImageFileSuccessInterceptor {
public:
    void onUploadSuccess(const FileItemPtr& item);
};
