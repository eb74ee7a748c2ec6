/*
 * Converts a recurring task between JSON and its fields, under the same keys in both directions,
 * and hands the nested template to RepeatTaskData.
 */
#include "bean/RepeatTask.h"

RepeatTask RepeatTask::fromJson(const Json& json) {
    if (!json.is_object()) throw BeanFormatError("Recurring task is not an object");
    RepeatTask t;
    t.taskId = readOptInt(json, "id");
    t.userId = readOptString(json, "userid");
    t.createInSec = readOptInt(json, "createtime");
    t.updateInSec = readOptInt(json, "updatetime");
    t.type = readOptInt(json, "type");
    t.count = readOptInt(json, "count");
    t.status = readOptInt(json, "status");
    t.packId = readOptInt(json, "packid");
    // The data stays empty when string_to_map yields no map, but a template without its repeat
    // rule throws and fails the whole task.
    if (auto data = string_to_map(jsonAt(json, "data"))) t.data = RepeatTaskData::fromJson(*data);
    return t;
}

Json RepeatTask::write(bool forDb) const {
    Json j = Json::object();
    j["id"] = optToJson(taskId);
    j["userid"] = optToJson(userId);
    j["createtime"] = optToJson(createInSec);
    j["updatetime"] = optToJson(updateInSec);
    j["type"] = optToJson(type);
    j["count"] = optToJson(count);
    j["status"] = optToJson(status);
    j["packid"] = optToJson(packId);
    // Only the template is told of forDb; the other keys are the same in both forms.
    j["data"] = convert_to_json(data, forDb);
    return j;
}
