#pragma once

#include "core/json.h"
#include "core/network/CommonRequest.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <vector>

// Small steps every server-area operation shares.
namespace api_support {

// A request for ctrl/act.
CommonRequest request(const QString& ctrl, const QString& act);

// Posts the request with a parser of type P.
template <typename P, typename... Args>
QCoro::Task<APIResult> postWith(CommonRequest& request, Args&&... parserArgs) {
    request.parser = std::make_shared<P>(std::forward<Args>(parserArgs)...);
    return request.post();
}

// The compact JSON text the server expects for structured values.
QString jsonText(const Json& value);
// A list of ids as a JSON array, "[3,1,2]".
QString idArrayText(const std::vector<qint64>& ids);

// The result of an operation that refused to send: a destructive operation
// given no record ("none chosen" is -1) must not reach the server, where
// -1 may stand for every record. Reported as a failure, like a request that
// could not be sent.
QCoro::Task<APIResult> refused(const char* why);

}  // namespace api_support
