/*
 * Picks an unused path for a new export, creating the folder when needed, by adding a counter to a
 * name made from the given time.
 */
#include "ui/export/export_file_name.h"

#include "utils/date_utils.h"

#include <QDir>
#include <QFileInfo>

namespace export_file {

std::optional<QString> freshExportPath(const std::optional<QString>& folder, qint64 nowSec) {
    if (!folder || folder->isEmpty()) return std::nullopt;
    QDir dir(*folder);
    if (!dir.exists() && !dir.mkpath(QStringLiteral("."))) return std::nullopt;
    const QString stem = QStringLiteral("Vel_Mora_") + date_utils::time2DateTimeNoSecond(nowSec, false);
    // A link counts as taken too, also one that leads nowhere.
    auto taken = [](const QString& path) {
        // exists() follows a link and is false when its target is gone, so the link itself is
        // tested too.
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };
    QString path = dir.filePath(stem + QStringLiteral(".csv"));
    // With the plain name and " (2)" taken, the result ends in " (3).csv".
    for (int n = 2; taken(path); ++n)
        path = dir.filePath(stem + QStringLiteral(" (%1).csv").arg(n));
    return QDir::toNativeSeparators(path);
}

}  // namespace export_file
