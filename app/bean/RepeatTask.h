#pragma once

#include "bean/IBean.h"
#include "bean/RepeatTaskData.h"

#include <optional>

// A recurring-bill task: one bill on every date of its schedule, made by the
// server. Status: 1 running, 0 paused, -1 finished, -3 error.
class RepeatTask : public IBean {
public:
    std::optional<qint64> taskId;
    std::optional<QString> userId;
    std::optional<qint64> createInSec;
    std::optional<qint64> updateInSec;
    // Bill type of the bills the task makes.
    std::optional<qint64> type;
    // Times the task has run.
    std::optional<qint64> count;
    std::optional<qint64> status;
    std::optional<qint64> packId;
    std::optional<RepeatTaskData> data;

    static RepeatTask fromJson(const Json& json);
    Json toJson() const override { return write(false); }
    Json toDbJson() const override { return write(true); }
    Json dbID() const override { return optToJson(taskId); }

private:
    Json write(bool forDb) const;
};
