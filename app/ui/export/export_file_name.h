#pragma once

#include <QString>
#include <optional>

namespace export_file {

// The path of a new export file in the folder: "Vel_Mora_yyyy-MM-dd-HH-mm.csv"
// for the local minute of nowSec, or, when that name is taken already (by
// a file or a link), " (2)", " (3)" ... before ".csv". Nothing without a
// folder, or when the folder cannot be created. The name is only free when
// asked: the export that takes it must create it exclusively.
std::optional<QString> freshExportPath(const std::optional<QString>& folder, qint64 nowSec);

}  // namespace export_file
