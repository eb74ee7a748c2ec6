#pragma once

#include <QString>
#include <stdexcept>

// Why a request got no usable HTTP answer.
enum class TransportErrorKind {
    ConnectTimeout,
    SendTimeout,  // never raised: no send time-out is set
    ReceiveTimeout,
    BadResponse,  // a status outside 200-299 (redirects included)
    Cancelled,    // never raised: requests are not cancelled
    Other,        // no network, refused connection, name look-up, TLS, refused host
};

// A transport failure. The client hands it back as a value (no exception
// crosses a coroutine boundary); the request raises it inside its own guard.
class TransportError : public std::runtime_error {
public:
    TransportError(TransportErrorKind kind, const QString& message)
        : std::runtime_error(message.toStdString()), kind(kind), message(message) {}

    TransportErrorKind kind = TransportErrorKind::Other;
    // For a bad response: "Http status error [<status>]".
    QString message;

    bool isTimeout() const {
        return kind == TransportErrorKind::ConnectTimeout || kind == TransportErrorKind::SendTimeout ||
               kind == TransportErrorKind::ReceiveTimeout;
    }
    // The time-out kind's name shown to the user.
    QString timeoutName() const;
};
