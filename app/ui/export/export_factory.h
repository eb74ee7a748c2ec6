#pragma once

#include "ui/export/IExporter.h"

#include <QString>
#include <memory>

// The one place that decides the export format: always the CSV file.
class ExportFactory {
public:
    static std::unique_ptr<CsvExporter> getExporter(const QString& filePath);
};
