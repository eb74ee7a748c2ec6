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
    // POSIX rename replaces the old file in one step; QFile::rename would
    // refuse an existing target.
    if (written.isEmpty() ||
        ::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) != 0) {
        qWarning() << "cannot replace" << path << std::strerror(errno);
        return false;
    }
    file.setAutoRemove(false);
    return true;
}

}  // namespace file_write
