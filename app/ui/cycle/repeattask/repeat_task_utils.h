#pragma once

#include "bean/RepeatTaskData.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// Reading the schedule of a recurring task: its rule and end in words, and
// when a running task will next make a bill. The server runs the tasks; these
// only describe them. "Today" comes from the application clock, in the local
// time zone. Every step is a calendar day (QDate), so a daylight-saving
// change never moves a run onto another date.
namespace repeat_task_utils {

// 每天, 每周(周一,周五), 每月(1,月末), 每年(3-15), 每 15 天.
QString getRepeatDescription(const RepeatConfig& config);
// 永不结束, 执行 3 次后结束, 在 2025-06-30 日后结束.
QString getRepeatEnd(const std::optional<RepeatEnd>& end);

// The next run, local 00:00 of its day; nothing for an unknown kind, a start
// that is no date, or a rule without values that needs them.
std::optional<QDateTime> getNextRepeatTime(const RepeatConfig& config, const QString& start);

namespace detail {
// The rules by kind, on calendar dates, with today given.
std::optional<QDate> nextForMonth(const QDate& base, const QStringList& values, const QDate& today);
std::optional<QDate> nextForYear(const QStringList& values, const QDate& today);
QDate nextForStep(const QStringList& values, const QDate& start, const QDate& today);
std::optional<QDate> nextRepeatDate(const RepeatConfig& config, const QDate& start, const QDate& today);
// A value text as a number; anything unreadable is 0.
int valueAsInt(const QString& value);
}  // namespace detail

}  // namespace repeat_task_utils
