/*
 * Turns a caught exception into words for the user, a detail for the log and a flag for an
 * unreachable server. describe rethrows the exception and lets the order of the handlers sort it:
 * transport errors, then errors in the answer, then the rest. The catalogue is asked on each call,
 * so no text is fixed at start-up.
 */
#include "core/network/request_messages.h"

#include "bean/json_helpers.h"
#include "core/json_parse.h"
#include "core/network/ResponseFormatError.h"
#include "core/network/TransportError.h"
#include "generated/l10n.h"

namespace request_messages {

QString requestFailedRetryLater() { return S::of().request_failed_retry(); }
QString requestFailedCheckNetwork() { return S::of().request_failed_network(); }
QString requestFailedTimeout() { return S::of().request_failed_timeout(); }
QString requestFailedServer() { return S::of().request_failed_server(); }
QString requestFailedAnswer() { return S::of().request_failed_answer(); }

Failure describe(std::exception_ptr error) {
    try {
        // The pointer must not be null: rethrowing a null exception_ptr is undefined behaviour.
        std::rethrow_exception(error);
    } catch (const TransportError& e) {
        // A bad response proves that the server answered, so it alone among the transport errors
        // that are not time-outs leaves the flag false.
        if (e.isTimeout()) return {requestFailedTimeout(), e.timeoutName() + QLatin1Char(' ') + e.message, true};
        if (e.kind == TransportErrorKind::BadResponse) return {requestFailedServer(), e.message, false};
        return {requestFailedCheckNetwork(), e.message, true};
    } catch (const Json::parse_error& e) {
        // Its own text quotes the answer: the position is enough.
        return {requestFailedAnswer(), QStringLiteral("not JSON (at byte %1)").arg(e.byte), false};
    } catch (const Json::exception& e) {
        // parse_error derives from this class, so its handler has to stand first; the other JSON
        // errors, such as a wrong value type, end here.
        return {requestFailedAnswer(), QString::fromUtf8(e.what()), false};
    } catch (const ResponseFormatError& e) {
        return {requestFailedAnswer(), QString::fromUtf8(e.what()), false};
    } catch (const BeanFormatError& e) {
        return {requestFailedAnswer(), QString::fromUtf8(e.what()), false};
    } catch (const jsonutil::JsonDepthError& e) {
        return {requestFailedAnswer(), QString::fromUtf8(e.what()), false};
    } catch (const std::exception& e) {
        return {requestFailedCheckNetwork(), QString::fromUtf8(e.what()), false};
    } catch (...) {
    }
    return {requestFailedCheckNetwork(), QStringLiteral("unknown error"), false};
}

}  // namespace request_messages
