#pragma once

#include <QString>
#include <vector>

// A user's choice that narrows bills: it names the request parameter it
// fills and writes its value as that parameter's text.
class BaseFilter {
public:
    virtual ~BaseFilter() = default;

    virtual QString getKey() const = 0;
    virtual QString getValue() const = 0;

    // The filters as one JSON object text {key: value, ...} in list order,
    // null entries skipped. A repeated key takes the later value but keeps
    // its first position. Sent as the "flts" parameter.
    static QString buildFilterParams(const std::vector<const BaseFilter*>& filters);

protected:
    BaseFilter() = default;
    BaseFilter(const BaseFilter&) = default;
    BaseFilter& operator=(const BaseFilter&) = default;
};
