/*
 * Builds an error hook for answers whose message is itself a JSON object with a code and a text.
 * The hook unpacks that object with readInnerError and returns true only when it has dealt with
 * the error; false leaves it to the standard handling.
 */
#include "core/network/api_request_helper.h"

#include "core/json_parse.h"

#include <QDebug>

namespace {
constexpr int kInnerJsonError = 8888;

struct InnerError {
    qint64 code = 0;
    std::optional<QString> msg;
};

std::optional<InnerError> readInnerError(const std::optional<QString>& em) {
    if (!em) {
        qDebug() << "error answer 8888 without a message";
        return std::nullopt;
    }
    const Json inner = jsonutil::parseGuardedOrDiscard(*em);
    if (!inner.is_object()) {
        qDebug() << "error answer 8888 whose message is not a JSON object";
        return std::nullopt;
    }
    const auto code = inner.find("code");
    // The code must be a JSON integer: 12 passes, "12" and 12.0 do not.
    if (code == inner.end() || !code->is_number_integer()) {
        qDebug() << "error answer 8888 without a whole-number code";
        return std::nullopt;
    }
    InnerError out;
    out.code = code->get<qint64>();
    // A missing or non-text message leaves msg empty but keeps the code; the hook makes the final
    // decision.
    if (const auto msg = inner.find("msg"); msg != inner.end() && msg->is_string())
        out.msg = QString::fromStdString(msg->get<std::string>());
    return out;
}
}  // namespace

OnRequestError buildOnRequestErrorWithExtraMsg(int expectedCode, std::function<void(const QString&)> handler) {
    // Code and handler are captured by value because the hook is called after this function has
    // returned.
    return [expectedCode, handler = std::move(handler)](std::optional<int> ec, const std::optional<QString>& em) {
        // An empty ec also compares unequal and ends here.
        if (ec != kInnerJsonError) return false;
        const std::optional<InnerError> inner = readInnerError(em);
        // With expectedCode 12, the message {"code":12,"msg":"Full"} passes and the handler gets
        // "Full"; code 13, or no msg, gives false.
        if (!inner || inner->code != expectedCode || !inner->msg) return false;
        // An empty handler is skipped, yet the error still counts as handled.
        if (handler) handler(*inner->msg);
        return true;
    };
}
