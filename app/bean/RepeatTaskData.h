#pragma once

#include "bean/Category.h"
#include "bean/json_helpers.h"

#include <QStringList>
#include <optional>

// The repeat rule of a recurring task. type "day" (no values), "week"
// (weekdays 1 Monday to 7 Sunday), "month" (days 1-31, 32 the last day),
// "year" (month-day such as 3-15) or "bystep" (one value: step in days).
class RepeatConfig {
public:
    QString type;
    QStringList value;

    static RepeatConfig fromJson(const Json& json);
    Json toJson() const;
};

// End of a schedule: after count runs (count > 0), or on a date (count -1).
class RepeatEnd {
public:
    std::optional<QString> date;
    qint64 count = 0;

    // Nothing for null.
    static std::optional<RepeatEnd> fromJson(const Json& json);
    Json toJson() const;

    bool byCount() const { return count > 0; }
    bool byDate() const { return date && !date->isEmpty(); }
};

// Template and schedule of a recurring task.
class RepeatTaskData {
public:
    // First date, "yyyy-MM-dd".
    std::optional<QString> start;
    // None: the schedule never ends.
    std::optional<RepeatEnd> end;
    RepeatConfig repeat;
    std::optional<qint64> cateid;
    std::optional<qint64> fromid;
    std::optional<qint64> targetid;
    std::optional<QString> remark;
    std::optional<QStringList> images;
    std::optional<qint64> bookId;
    double money = 0.0;
    // Fee (positive) or coupon (negative) of each bill.
    double fee = 0.0;
    // Time of day "HH:mm" (older tasks "H:m").
    std::optional<QString> time;
    std::optional<Category> category;
    qint64 billflag = 0;

    // Nothing for null; a template without a "repeat" object fails.
    static std::optional<RepeatTaskData> fromJson(const Json& json);
    Json toJson() const;
};
