#pragma once

#include "utils/app_platform.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

// One uncaught error as the crash handler hands it on.
struct CrashReport {
    QString error;                          // the error as text
    std::optional<QString> stackTrace;      // absent when none could be taken
    QDateTime time;
    AppPlatform platform = AppPlatform::Other;
};

// Receives the accepted reports. A handler serves only the platforms it
// names; on the others the crash handler passes it nothing.
class ReportHandler {
public:
    virtual ~ReportHandler() = default;
    virtual QString name() const = 0;
    virtual std::vector<AppPlatform> supportedPlatforms() const = 0;
    // Completes with true when the report was taken care of.
    virtual QCoro::Task<bool> handle(CrashReport report) = 0;
};
