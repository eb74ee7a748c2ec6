#pragma once

#include "bean/filter/BaseFilter.h"
#include "core/network/AbsRequest.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

// The statistics area: the full statistics of a period, computed by the
// server.
class StatAPI {
public:
    // The filters (null entries skipped) become "flts"; the last date filter
    // among them gives the time-zone header. "basecurr" only when given.
    QCoro::Task<APIResult> full(const QString& uid, const std::vector<const BaseFilter*>& filters,
                                const std::optional<QString>& range, const QString& baseCurrency) const;
};
