#include "bean/filter/BaseFilter.h"

#include "core/json.h"

QString BaseFilter::buildFilterParams(const std::vector<const BaseFilter*>& filters) {
    Json params = Json::object();
    for (const BaseFilter* filter : filters) {
        if (!filter) continue;
        // ordered_json keeps an existing member where it is on assignment.
        params[filter->getKey().toStdString()] = filter->getValue().toStdString();
    }
    return jsonutil::dumpQ(params);
}
