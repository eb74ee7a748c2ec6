#pragma once

#include "core/network/HttpClient.h"
#include "core/network/api/APIResult.h"
#include "core/network/ordered_text_map.h"
#include "core/network/parser/AbsParser.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// Takes over an error answer: given the answer's ec and em, true when it has
// handled the error (then nothing is shown).
using OnRequestError = std::function<bool(std::optional<int> ec, const std::optional<QString>& em)>;

// One server request under construction: the operation's path, its form
// parameters, an optional extra header, the answer parser and error hook.
// post() sends it once as a signed, form-encoded POST and yields an
// APIResult; it never throws.
class AbsRequest {
public:
    AbsRequest& path(const QString& ctrl, const QString& act);

    // Adds a form parameter. An empty key or a missing value changes
    // nothing; the first value given for a key stays.
    AbsRequest& param(const QString& key, const QString& value);
    AbsRequest& param(const QString& key, const char* value) { return param(key, QString::fromUtf8(value)); }
    AbsRequest& param(const QString& key, bool value);
    template <std::integral T>
    AbsRequest& param(const QString& key, T value) {
        return param(key, QString::number(static_cast<qint64>(value)));
    }
    // A list of ids, written as "[12, 13]".
    template <std::integral T>
    AbsRequest& param(const QString& key, const std::vector<T>& ids) {
        QStringList parts;
        for (const T id : ids) parts << QString::number(static_cast<qint64>(id));
        return param(key, QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    template <typename T>
    AbsRequest& param(const QString& key, const std::optional<T>& value) {
        return value ? param(key, *value) : *this;
    }
    // Real numbers are never parameters of their own; callers format them.
    AbsRequest& param(const QString& key, double value) = delete;

    // The "timezoneoffset" header in seconds; the first value stays.
    AbsRequest& header(qint64 seconds);

    // Sends the request: with timeOutInSec > 0 on a client of its own with
    // that connect and receive time-out, otherwise on the shared client.
    QCoro::Task<APIResult> post(int timeOutInSec = 0) const;

    const QString& requestPath() const { return _path; }
    const QString& ctrl() const { return _ctrl; }
    const QString& act() const { return _act; }
    const OrderedTextMap& params() const { return _params; }
    const OrderedTextMap& extraHeaders() const { return _headers; }

    std::shared_ptr<const IAnswerParser> parser;
    OnRequestError onError;

    // The shared client (empty until a request needed it).
    static std::shared_ptr<HttpClient> cachedClient();
    // Forgets the shared client; the next request builds one with the host of
    // that moment. Requests in flight finish on the old one.
    static void dropCachedClient();

    // Requests sent and not yet ended (answered, failed or timed out), the
    // handling of their answers included. Tests let them end before their
    // fake server closes, so no answer lands in a later test.
    static int inFlight();
    // Requests ended since the start. Tests wait for those a screen sends.
    static int ended();
    // Forms of megabytes written beside the UI thread since the start: tests
    // check where a large form was written, not only what.
    static int largeFormsWrittenBeside();

    static constexpr int kDefaultTimeoutMs = 15000;
    // The client a request with this time-out uses: a new one with
    // timeOutInSec seconds when > 0, else the shared one (built when missing).
    static std::shared_ptr<HttpClient> _clientFor(int timeOutInSec);

    // The answer handling: an APIResult from a 2xx answer, or an exception
    // for an answer that is not JSON or of the wrong shape.
    APIResult _parseAPIResponse(const HttpAnswer& answer) const;

    // What reading an answer's body gives, before anything is told to the
    // user: a function of the body and the parser alone, so it can run as a
    // worker job.
    struct Decoded {
        // False for a job dropped unread (the application quits).
        bool read = false;
        // Why the answer could not be read (rethrown where it is handled).
        std::exception_ptr failure;
        std::optional<int> ec;
        std::optional<QString> em;
        // For ec 200: the record and, with keepJson, the answer's data.
        APIResult result;
    };
    static Decoded _decodeAnswer(const QByteArray& body, const IAnswerParser* parser, bool keepJson);
    // Tells the user what the answer says (a notice, an error) and gives
    // its result; throws the reading's failure.
    APIResult _handleDecoded(Decoded decoded) const;
    // Tells the exception that ended a request: catalogue words in a toast
    // (once per screen visit), the detail in the debug log. True when the
    // server was not reached at all.
    static bool _onRequestError(std::exception_ptr error, bool background = false);

private:
    static QCoro::Task<APIResult> _doPost(AbsRequest request, int timeOutInSec);
    void _beforeRequest();
    OrderedTextMap _buildHeader() const;
    static APIResult _readSuccess(Json answer, const IAnswerParser* parser, bool keepJson);
    APIResult _handleErrorAnswer(std::optional<int> ec, const std::optional<QString>& em) const;
    void _handleInnerError(const std::optional<QString>& em) const;

    QString _path;
    QString _ctrl;
    QString _act;
    OrderedTextMap _params;
    OrderedTextMap _headers;
    // Sent by the program on its own (background_requests): its failures
    // are not told.
    bool _background = false;
    // The login token the request carried and the sign-in it was sent in: a
    // refusal of it signs out only that sign-in, and only while it still
    // holds that token.
    std::optional<QString> _sentToken;
    quint64 _sentSession = 0;
};
