#include "bean/BookConfig.h"

#include "bean/filter/DateFilter.h"
#include "bean/json_helpers.h"
#include "core/Clock.h"
#include "utils/date_utils.h"

#include <QDebug>

BookConfig::BookConfig(const std::optional<QString>& range) { setRangeValue(range); }

std::optional<BookConfig> BookConfig::fromJson(const Json& map) {
    if (map.is_null()) return std::nullopt;
    if (!map.is_object()) throw BeanFormatError("book config is not a JSON object");
    if (map.empty()) return std::nullopt;
    BookConfig config;
    config.setRangeValue(readOptString(map, "range"));
    return config;
}

std::optional<Json> BookConfig::toJson() const {
    if (!rangeValue || rangeValue->isEmpty()) return std::nullopt;
    return Json{{"range", qstr(*rangeValue)}};
}

void BookConfig::setRangeValue(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) {
        rangeValue.reset();
        startDay = 1;
    } else if (*text == QLatin1String("y")) {
        rangeValue = text;
        startDay = -1;
    } else if (text->startsWith(QLatin1Char('m'))) {
        bool ok = false;
        const int day = text->mid(1).toInt(&ok, 10);
        if (!ok) {
            qDebug() << "账本月起始日无法解析:" << *text;
            return;
        }
        if (day >= 2) {
            rangeValue = text;
            startDay = day;
        }
    } else {
        rangeValue.reset();
        startDay = -1;
    }
}

bool BookConfig::isCustomMonth() const { return rangeValue && rangeValue->startsWith(QLatin1Char('m')); }

std::optional<QString> BookConfig::buildRangeValue(int day) {
    if (day > 1) return QStringLiteral("m%1").arg(day);
    return std::nullopt;
}
std::array<qint64, 2> BookConfig::getTimeRangeInSec(int year, int month, const std::optional<BookConfig>& config) {
    const int day = config ? config->startDay : 1;
    // The end is the next month's start minus one second, both built from
    // calendar fields, so a daylight-saving change inside the month or a
    // short month cannot shift either bound.
    const qint64 start = date_utils::secondsOf(date_utils::dateTimeOf(year, month, day));
    const qint64 nextStart = date_utils::secondsOf(date_utils::dateTimeOf(year, month + 1, day));
    return {start, nextStart - 1};
}

std::array<qint64, 2> BookConfig::getTimeRangeByDateFilter(const DateFilter& filter,
                                                           const std::optional<BookConfig>& config) {
    if (filter.year > 0 && filter.month > 0) return getTimeRangeInSec(filter.year, filter.month, config);
    return {filter.getStartDayInSec(), filter.getEndDayInSec()};
}

std::optional<QString> BookConfig::getRangDisplay(const std::optional<BookConfig>& config, int year, int month,
                                                  bool simply) {
    if (!config || !config->isCustomMonth()) return std::nullopt;
    const int day = config->startDay;
    const QDateTime start = date_utils::dateTimeOf(year, month, day);
    const QDateTime end = date_utils::dateTimeOf(year, month + 1, day - 1);
    const bool withYear = !simply && year != Clock::now().date().year();
    const QString sep = QStringLiteral("-");
    return date_utils::format2Date(start, sep, withYear) + QStringLiteral(" ~ ") +
           date_utils::format2Date(end, sep, withYear);
}
