#pragma once

#include "utils/crash/CrashReport.h"

// The one report handler: drops layout noise, turns the stack trace into
// frames and starts the crash-log upload. The upload runs on by itself, so
// the handler finishes at once and the crash handler's time-out never cuts it
// short. Serves the phone builds only; the desktop builds upload nothing.
class AppCenterReportHandler : public ReportHandler {
public:
    QString name() const override { return QStringLiteral("AppCenterReportHandler"); }
    std::vector<AppPlatform> supportedPlatforms() const override;
    QCoro::Task<bool> handle(CrashReport report) override;
};
