#include "core/network/AbsRequest.h"

#include "bean/json_helpers.h"
#include "core/database/DBProvider.h"
#include "core/json_parse.h"
#include "core/network/ResponseFormatError.h"
#include "core/network/TransportError.h"
#include "core/network/background_requests.h"
#include "core/network/form_encoding.h"
#include "core/network/request_environment.h"
#include "core/network/request_headers.h"
#include "core/network/request_jobs.h"
#include "core/network/request_messages.h"
#include "utils/functions.h"
#include "utils/worker_jobs.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QThread>
#include <QDebug>
#include <atomic>
#include <limits>
#include <string_view>

namespace {
const QByteArray kFormContentType = "application/x-www-form-urlencoded;charset=utf-8";
constexpr int kSuccess = 200;
constexpr int kInnerJsonError = 8888;
constexpr int kLoginInvalid = 40005;

std::shared_ptr<HttpClient>& sharedClient() {
    static std::shared_ptr<HttpClient> client;
    return client;
}

int requestsInFlight = 0;
int requestsEnded = 0;
std::atomic<int> largeFormsBeside{0};

// A form of this many characters or more is written as a worker job: a month
// request carrying thousands of unsent bills writes megabytes.
constexpr qsizetype kFormJobChars = 256 * 1024;

qsizetype formChars(const OrderedTextMap& fields) {
    qsizetype n = 0;
    for (const auto& [name, value] : fields.entries()) n += name.size() + value.size();
    return n;
}

// Counts a request from its sending to the end of its answer's handling.
struct InFlightMark {
    InFlightMark() { ++requestsInFlight; }
    ~InFlightMark() {
        --requestsInFlight;
        ++requestsEnded;
    }
    InFlightMark(const InFlightMark&) = delete;
    InFlightMark& operator=(const InFlightMark&) = delete;
};

}  // namespace

AbsRequest& AbsRequest::path(const QString& ctrl, const QString& act) {
    _ctrl = ctrl;
    _act = act;
    _path = ctrl + QLatin1Char('/') + act;
    return *this;
}

AbsRequest& AbsRequest::param(const QString& key, const QString& value) {
    if (!key.isEmpty()) _params.addIfAbsent(key, value);
    return *this;
}

AbsRequest& AbsRequest::param(const QString& key, bool value) {
    return param(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

AbsRequest& AbsRequest::header(qint64 seconds) {
    _headers.addIfAbsent(QStringLiteral("timezoneoffset"), QString::number(seconds));
    return *this;
}

std::shared_ptr<HttpClient> AbsRequest::cachedClient() { return sharedClient(); }

void AbsRequest::dropCachedClient() { sharedClient().reset(); }

int AbsRequest::inFlight() { return requestsInFlight; }

int AbsRequest::ended() { return requestsEnded; }

int AbsRequest::largeFormsWrittenBeside() { return largeFormsBeside; }

std::shared_ptr<HttpClient> AbsRequest::_clientFor(int timeOutInSec) {
    if (timeOutInSec > 0) {
        const int ms = timeOutInSec * 1000;
        return HttpClient::create(request_environment::apiHost(), ms, ms);
    }
    auto& client = sharedClient();
    if (!client) {
        client = HttpClient::create(request_environment::apiHost(), kDefaultTimeoutMs, kDefaultTimeoutMs);
        request_environment::watchRouteChanges(&AbsRequest::dropCachedClient);
    }
    return client;
}

void AbsRequest::_beforeRequest() {
    if (auto uid = request_environment::signedInUserId()) param(QStringLiteral("fr"), *uid);
}

OrderedTextMap AbsRequest::_buildHeader() const {
    return request_headers::build(request_environment::clientIdentity(), _ctrl, _act,
                                  request_environment::loginToken(), _headers);
}

QCoro::Task<APIResult> AbsRequest::post(int timeOutInSec) const { return _doPost(*this, timeOutInSec); }

// The request travels by value: the caller's object may be gone when the
// answer arrives.
QCoro::Task<APIResult> AbsRequest::_doPost(AbsRequest request, int timeOutInSec) {
    const InFlightMark mark;
    // Read before the first wait, while the sender's scope still holds.
    const bool background = background_requests::active();
    request._background = background;
    std::exception_ptr failure;
    try {
        request._beforeRequest();
        const std::shared_ptr<HttpClient> client = _clientFor(timeOutInSec);
        // Taken with the form's "fr", before any wait: the same user's token.
        OrderedTextMap headers = request._buildHeader();
        request._sentToken = request_environment::loginToken();
        request._sentSession = request_environment::session();
        QByteArray body;
        if (formChars(request._params) < kFormJobChars) {
            body = form_encoding::encodeFormBody(request._params);
        } else {
            // Started in a statement of its own (GCC 12, see PictureJobs).
            auto writing = worker_jobs::start(request_jobs::pool(), [fields = request._params] {
                QByteArray written = form_encoding::encodeFormBody(fields);
                if (QThread::currentThread() != QCoreApplication::instance()->thread()) ++largeFormsBeside;
                return written;
            });
            body = co_await writing;
            // Dropped unwritten: the application quits.
            if (body.isEmpty()) co_return APIResult::failure();
            // The session it was made for ended while it was written (and
            // maybe someone signed in, the same user too): the form carries
            // the departed session's user, token and data, so it goes
            // nowhere. Nobody waits for it.
            if (request_environment::session() != request._sentSession) co_return APIResult::failure();
        }
        HttpOutcome outcome = co_await client->post(request._path, body, std::move(headers), kFormContentType);
        // Whatever the answer leads to (storing it, a sign-out) waits for a
        // long write under way (a large book left or cleared, a user's data
        // erased), whose lock the window's writes would fail on meanwhile,
        // and for the check of the ledger's pages soon after the start,
        // which they would wait for on the window's thread. Started in a
        // statement of its own (GCC 12, see PictureJobs).
        auto writable = DBProvider::db().writable();
        co_await std::move(writable);
        if (auto* error = std::get_if<TransportError>(&outcome)) throw *error;
        background_requests::answered();
        const HttpAnswer& answer = std::get<HttpAnswer>(outcome);
        if (!request.parser || !request.parser->runsAsJob()) co_return request._parseAPIResponse(answer);
        // Thousands of records take the UI thread a tenth of a second and
        // more: they are read beside it, and what the answer tells the user
        // is told here. The job holds its own references to the body and
        // the parser. Started in a statement of its own (GCC 12, see
        // PictureJobs).
        auto reading = worker_jobs::start(request_jobs::pool(), [body = answer.body, parser = request.parser] {
            return _decodeAnswer(body, parser.get(), false);
        });
        Decoded decoded = co_await reading;
        // Dropped unread: the application quits.
        if (!decoded.read) co_return APIResult::failure();
        co_return request._handleDecoded(std::move(decoded));
    } catch (...) {
        failure = std::current_exception();
    }
    APIResult failed = APIResult::failure();
    failed.unreachable = _onRequestError(failure, background);
    co_return failed;
}

APIResult AbsRequest::_parseAPIResponse(const HttpAnswer& answer) const {
    return _handleDecoded(_decodeAnswer(answer.body, parser.get(), true));
}

AbsRequest::Decoded AbsRequest::_decodeAnswer(const QByteArray& body, const IAnswerParser* parser, bool keepJson) {
    Decoded out;
    out.read = true;
    try {
        Json parsed = jsonutil::parseGuarded(std::string_view(body.constData(), body.size()));
        if (!parsed.is_object()) throw ResponseFormatError("the answer is not a JSON object");
        if (const auto it = parsed.find("ec"); it != parsed.end() && !it->is_null()) {
            if (!it->is_number_integer()) throw ResponseFormatError("\"ec\" is not a whole number");
            const qint64 code = it->get<qint64>();
            if (code < std::numeric_limits<int>::min() || code > std::numeric_limits<int>::max())
                throw ResponseFormatError("\"ec\" is out of range");
            out.ec = static_cast<int>(code);
        }
        if (const auto it = parsed.find("em"); it != parsed.end() && it->is_string())
            out.em = QString::fromStdString(it->get<std::string>());
        if (out.ec == kSuccess) out.result = _readSuccess(std::move(parsed), parser, keepJson);
    } catch (...) {
        out.failure = std::current_exception();
    }
    return out;
}

APIResult AbsRequest::_handleDecoded(Decoded decoded) const {
    // The server may send a notice along with a successful answer, also
    // with one whose data cannot be read.
    if (decoded.ec == kSuccess && decoded.em && !decoded.em->isEmpty()) functions::toast(*decoded.em);
    if (decoded.failure) std::rethrow_exception(decoded.failure);
    if (decoded.ec == kSuccess) return std::move(decoded.result);
    return _handleErrorAnswer(decoded.ec, decoded.em);
}

// The answer is moved, never copied: it can be large, and the result keeps
// its "data" object as received (with keepJson).
APIResult AbsRequest::_readSuccess(Json answer, const IAnswerParser* parser, bool keepJson) {
    std::optional<Json> data;
    if (const auto it = answer.find("data"); it != answer.end() && it->is_object()) data = std::move(*it);
    std::any record;
    if (parser) {
        const std::optional<QString> key = parser->dataKey();
        if (data && key && !key->isEmpty()) {
            // The parser is lent data[key] and it is put back afterwards.
            const auto it = data->find(key->toStdString());
            std::optional<Json> input;
            if (it != data->end() && it->is_object()) input = std::move(*it);
            record = parser->parseAny(input);
            if (input) *it = std::move(*input);
        } else {
            record = parser->parseAny(data);
        }
    }
    APIResult result(std::move(record), kSuccess, std::move(data));
    if (!keepJson) result.json.reset();  // freed where it was read
    return result;
}

APIResult AbsRequest::_handleErrorAnswer(std::optional<int> ec, const std::optional<QString>& em) const {
    if (onError && onError(ec, em)) return APIResult(Json::object(), ec);
    if (ec == kInnerJsonError) {
        _handleInnerError(em);
    } else if (_background) {
        // Nobody waits for a request the program made on its own.
        qDebug().noquote() << "background request refused:" << _path << "ec" << ec.value_or(-1);
    } else {
        functions::toast(em && !em->isEmpty() ? *em : request_messages::requestFailedRetryLater());
    }
    return APIResult(Json::object(), ec);
}

// Code 8888 carries {"code", "msg"} as JSON text in "em"; inner code 40005
// means the server no longer accepts the login, which is told whatever
// request learnt it: the user finds the program signed out. A refusal of a
// login that has ended since the request left (signed out, another user in)
// is about nobody here: nothing is signed out, nor told; so is one of an
// earlier sign-in of the same user, whatever token it carried. Signing out
// where nobody is signed in would only lift the signed-out device's lock.
void AbsRequest::_handleInnerError(const std::optional<QString>& em) const {
    if (!em) throw ResponseFormatError("code 8888 without \"em\"");
    const Json inner = jsonutil::parseGuarded(em->toStdString());
    if (!inner.is_object()) throw ResponseFormatError("\"em\" of code 8888 is not a JSON object");
    const bool loginEnded = [&] {
        const auto code = inner.find("code");
        return code != inner.end() && code->is_number_integer() && code->get<qint64>() == kLoginInvalid;
    }();
    if (loginEnded) {
        if (request_environment::session() != _sentSession || request_environment::loginToken() != _sentToken)
            return;
        // Sent without a login: there is nothing to sign out of.
        if (_sentToken) request_environment::logout();
    }
    if (_background && !loginEnded) return;
    const auto msg = inner.find("msg");
    const bool hasMsg = msg != inner.end() && msg->is_string();
    functions::toast(hasMsg ? QString::fromStdString(msg->get<std::string>())
                            : request_messages::requestFailedRetryLater());
}

bool AbsRequest::_onRequestError(std::exception_ptr error, bool background) {
    const request_messages::Failure failure = request_messages::describe(error);
    qDebug().noquote() << "request failed:" << failure.detail;
    if (background_requests::tellFailure(failure.words, failure.unreachable, background))
        functions::toast(failure.words);
    return failure.unreachable;
}
