/*
 * Makes a CSV exporter bound to the path; no file is created yet.
 */
#include "ui/export/export_factory.h"

std::unique_ptr<CsvExporter> ExportFactory::getExporter(const QString& filePath) {
    return std::make_unique<CsvExporter>(filePath);
}
