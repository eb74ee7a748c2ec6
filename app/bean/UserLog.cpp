/*
 * Creates operation log entries and converts them to and from JSON. Both special entries build
 * their text first and pass it to newLog, which adds the id, user and time. The text is a tag line
 * followed by key=value pairs split by semicolons.
 */
#include "bean/UserLog.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "utils/date_utils.h"

#include <QRandomGenerator>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// Shortest text that reads back to the same double; whole values keep one
// decimal place (12.0), as the log has always been written.
QString realText(double v) { return QString::fromStdString(Json(v).dump()); }

}  // namespace

UserLog UserLog::fromJson(const Json& json) {
    UserLog log;
    // Unlike userid, the id, time and message go through the strict readers, as an entry is not
    // complete without them.
    log.logid = readStrictInt(json, "logid");
    log.userid = readOptString(json, "userid");
    log.time = readStrictInt(json, "time");
    log.message = readStrictString(json, "message");
    return log;
}

Json UserLog::toJson() const {
    Json j = Json::object();
    j["logid"] = static_cast<std::int64_t>(logid);
    j["userid"] = optToJson(userid);
    j["time"] = static_cast<std::int64_t>(time);
    j["message"] = qstr(message);
    return j;
}

UserLog UserLog::newLog(const QString& message) {
    const qint64 now = Clock::nowMs();
    UserLog log;
    // The random part makes equal ids unlikely for entries of the same millisecond, but ids need
    // not follow creation order: an entry made 5 ms later can get a smaller one. Use time for
    // ordering.
    log.logid = now + QRandomGenerator::global()->bounded(10000);
    log.userid = AccountManager::userId();
    log.time = now;
    log.message = message;
    return log;
}

UserLog UserLog::newAssetDiffLog(const std::optional<QString>& accountName, qint64 assetId, double oldValue,
                                 double newValue) {
    // After the tag line, an account "Cash" with id 7 going from 12 to 8.5 reads
    // name=Cash;id=7;oldValue=12.0;newValue=8.5.
    return newLog(QStringLiteral("ASSET-DIFF") + kLineBreak + QStringLiteral("name=") +
                  accountName.value_or(QStringLiteral("null")) + QStringLiteral(";id=") + QString::number(assetId) +
                  QStringLiteral(";oldValue=") + realText(oldValue) + QStringLiteral(";newValue=") +
                  realText(newValue));
}

UserLog UserLog::newClearBookLog(const std::optional<ClearedBook>& book, qint64 start, qint64 end) {
    // A book without a name also writes null here, but still has its number as id.
    const QString name = book ? book->name.value_or(QStringLiteral("null")) : QStringLiteral("null");
    const QString id = book ? QString::number(book->bookId) : QStringLiteral("null");
    return newLog(QStringLiteral("CLEAR-BOOK") + kLineBreak + QStringLiteral("book=") + name + QStringLiteral(";id=") +
                  id + QStringLiteral(";start=") + date_utils::time2DateTime(start) + QStringLiteral(";end=") +
                  date_utils::time2DateTime(end));
}
