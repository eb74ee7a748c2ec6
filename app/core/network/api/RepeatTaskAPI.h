#pragma once

#include "bean/Bill.h"
#include "bean/RepeatTask.h"
#include "bean/filter/SortFilter.h"
#include "core/network/AbsRequest.h"
#include "core/network/parser/RecordListParser.h"

#include <QCoroTask>
#include <QString>
#include <optional>
#include <vector>

class _RepeatTaskListParser : public ObjectListParser<RepeatTask, &RepeatTask::fromJson> {};

// A saved or toggled task and the bills the server made for it.
struct RepeatTaskSubmitBean {
    std::optional<RepeatTask> task;
    std::optional<std::vector<Bill>> bills;
};

// data "task" and data "bills", each when present.
class _RepeatTaskSubmitParser : public AbsParser<RepeatTaskSubmitBean> {
public:
    std::optional<RepeatTaskSubmitBean> parseFromJson(const std::optional<Json>& json) const override;
};

// The recurring-task area: tasks that make bills on a schedule.
class RepeatTaskAPI {
public:
    QCoro::Task<APIResult> list(const QString& uid, const SortFilter& sort) const;
    // The task's JSON (RepeatTask::toJson).
    QCoro::Task<APIResult> submit(const QString& uid, const Json& task) const;
    // Pauses or resumes the task.
    QCoro::Task<APIResult> toggle(const QString& uid, qint64 taskId) const;
    QCoro::Task<APIResult> delete_(const QString& uid, qint64 taskId) const;
};
