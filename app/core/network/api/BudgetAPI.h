#pragma once

#include "bean/UserBudget.h"
#include "bean/filter/DateFilter.h"
#include "core/network/AbsRequest.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The budget area: a book's budgets of a month or a year with the spending
// they are measured against, and saving changed budgets.
class BudgetAPI {
public:
    // "range" whenever one is given (the empty text too); the time-zone header
    // of the period.
    QCoro::Task<APIResult> list(const QString& uid, qint64 bookId, const DateFilter& period,
                                const std::optional<QString>& range) const;
    // "range" only when it holds a character; no time-zone header.
    QCoro::Task<APIResult> submit(const QString& uid, qint64 bookId, const DateFilter& period,
                                  const std::optional<QString>& range, const QList<UserBudget>& budgets) const;
};
