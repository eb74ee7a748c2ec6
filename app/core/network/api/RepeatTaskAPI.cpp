/*
 * Lists, saves, toggles and deletes recurring tasks. Saving and toggling can both come back with
 * bills, so they share _RepeatTaskSubmitParser; saving wraps it in SavedItemParser and toggling
 * uses it directly. A delete gives back no records.
 */
#include "core/network/api/RepeatTaskAPI.h"

#include "core/network/api/api_support.h"
#include "core/network/parser/EmptyParser.h"

using namespace Qt::StringLiterals;
using api_support::postWith;

namespace {
CommonRequest taskRequest(const QString& act) { return api_support::request(u"repeat_task"_s, act); }
}  // namespace

// Task and bills are read independently: a reply with only "bills" still gives a bean, with an
// empty task, so callers must test both.
std::optional<RepeatTaskSubmitBean> _RepeatTaskSubmitParser::parseFromJson(const std::optional<Json>& json) const {
    const Json& data = requireData(json);
    RepeatTaskSubmitBean bean;
    if (auto task = optionalMember(data, "task")) bean.task = RepeatTask::fromJson(*task);
    bean.bills = parseList<Bill>(optionalMember(data, "bills"), &Bill::fromJson);
    return bean;
}

QCoro::Task<APIResult> RepeatTaskAPI::list(const QString& uid, const SortFilter& sort) const {
    CommonRequest r = taskRequest(u"list"_s);
    // The page index is fixed at 0, so this call does not step through further pages.
    r.userId(uid).pageIndex(0).param(u"flts"_s, BaseFilter::buildFilterParams({&sort}));
    return postWith<_RepeatTaskListParser>(r);
}

QCoro::Task<APIResult> RepeatTaskAPI::submit(const QString& uid, const Json& task) const {
    CommonRequest r = taskRequest(u"submit"_s);
    r.userId(uid).value(api_support::jsonText(task));
    return postWith<SavedItemParser<_RepeatTaskSubmitParser>>(r);
}

// Only the task id is sent, not the wanted state. The caller has to take the new state from the
// returned task.
QCoro::Task<APIResult> RepeatTaskAPI::toggle(const QString& uid, qint64 taskId) const {
    CommonRequest r = taskRequest(u"toggle"_s);
    r.userId(uid).dataId(taskId);
    return postWith<_RepeatTaskSubmitParser>(r);
}

QCoro::Task<APIResult> RepeatTaskAPI::delete_(const QString& uid, qint64 taskId) const {
    CommonRequest r = taskRequest(u"delete"_s);
    r.userId(uid).dataId(taskId);
    return postWith<EmptyParser>(r);
}
