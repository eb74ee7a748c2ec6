/*
 * Keeps a book's range text and its start day in step. The constructor and fromJson both go
 * through setRangeValue, which derives startDay from the text; toJson writes only the text, so the
 * day is derived again on reading.
 */
#include "bean/BookConfig.h"

#include "bean/json_helpers.h"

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
            // Leaves both fields as they were, so an unreadable month text does not clear an
            // earlier setting. The same happens below for a day under 2, such as "m1".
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

// The prefix is enough, because setRangeValue stores an "m" text only once its day has parsed as 2
// or more.
bool BookConfig::isCustomMonth() const { return rangeValue && rangeValue->startsWith(QLatin1Char('m')); }

std::optional<QString> BookConfig::buildRangeValue(int day) {
    if (day > 1) return QStringLiteral("m%1").arg(day);
    return std::nullopt;
}
