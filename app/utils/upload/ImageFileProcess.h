#pragma once

#include "utils/upload/FileItem.h"

#include <QByteArray>
#include <QString>
#include <optional>

// Prepares a picked picture for upload. On desktops the picture is
// re-encoded in process as a JPEG of quality 80 at its own size; a file the
// codec cannot decode keeps its bytes. The result goes into a temporary file
// of the application's private cache folder.
class ImageFileProcess {
public:
    static constexpr int kDesktopQuality = 80;

    // The temporary file's path, or nothing when no bytes came out (the
    // picked file is then uploaded as it is).
    std::optional<QString> preProcessFile(const FileItemPtr& item);

    // The bytes of a desktop upload: the picture as a quality-80 JPEG, or the
    // input unchanged when it is no picture the codec reads.
    static QByteArray reencodeForDesktop(const QByteArray& bytes);
    // A new, empty temporary file whose name ends in "_vltmp.jpg"; nothing
    // when it cannot be made.
    static std::optional<QString> createTempFile(const QByteArray& bytes);
};

// Fills the picture cache for an uploaded item, so it shows at once under
// its download address.
class ImageFileSuccessInterceptor {
public:
    void onUploadSuccess(const FileItemPtr& item);
};
