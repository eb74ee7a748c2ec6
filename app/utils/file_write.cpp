#include "utils/file_write.h"

#include <QDebug>
#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace file_write {

bool settle(QFileDevice& file) {
    // A write the buffer took is only tried here; an earlier one that the
    // device refused left its error behind.
    if (!file.flush() || file.error() != QFileDevice::NoError) return false;
    const int fd = file.handle();
    return fd >= 0 && ::fsync(fd) == 0;
}

bool replace(const QString& path, QByteArrayView bytes) {
    return replace(path, bytes, [](const std::function<bool()>& rename) { return rename(); });
}

bool replace(const QString& path, QByteArrayView bytes, const Placing& placing) {
    // Named after the file with six letters or digits after a dot, as the
    // settings store expects of the leftovers of a killed write. The new file
    // is owner-only from its creation, and it gets its name only once it is
    // complete: a write killed before that leaves nothing behind.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open()) {
        qWarning() << "cannot write" << path << file.errorString();
        return false;
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size() || !settle(file)) {
        qWarning() << "cannot write" << path << file.errorString();
        return false;
    }
    const QString written = file.fileName();
    file.close();
    if (written.isEmpty()) {
        qWarning() << "cannot replace" << path;
        return false;
    }
    // POSIX rename replaces the old file in one step; QFile::rename would
    // refuse an existing target. Only the rename runs inside `placing`,
    // which may hold a lock meanwhile: the warning waits until it is done.
    const QByteArray from = QFile::encodeName(written);
    const QByteArray to = QFile::encodeName(path);
    int renameError = 0;
    const bool placed = placing([&] {
        if (::rename(from.constData(), to.constData()) == 0) return true;
        renameError = errno;
        return false;
    });
    if (renameError != 0) qWarning() << "cannot replace" << path << std::strerror(renameError);
    if (placed) file.setAutoRemove(false);
    return placed;
}

}  // namespace file_write
