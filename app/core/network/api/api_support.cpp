/*
 * Holds the shared steps for starting a request and turning values into JSON text, plus a
 * ready-made failure for operations that decide not to send.
 */
#include "core/network/api/api_support.h"

#include <QDebug>

namespace api_support {

CommonRequest request(const QString& ctrl, const QString& act) {
    CommonRequest r;
    r.path(ctrl, act);
    return r;
}

QString jsonText(const Json& value) { return jsonutil::dumpQ(value); }

QString idArrayText(const std::vector<qint64>& ids) {
    // An empty list gives [], not null.
    Json array = Json::array();
    for (const qint64 id : ids) array.push_back(id);
    return jsonText(array);
}

// Being a coroutine, it can be returned in place of postWith's task.
QCoro::Task<APIResult> refused(const char* why) {
    qWarning() << "request not sent:" << why;
    co_return APIResult::failure();
}

}  // namespace api_support
