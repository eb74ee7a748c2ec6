#pragma once

#include <QString>
#include <exception>

// The words a failed request is told in: catalogue texts, nothing else. What
// went wrong in detail (the transport's or the answer reader's own message,
// a status code, a time-out kind) is developer text: it goes to the debug
// log, never to a toast or a label.
namespace request_messages {

// An error answer without a message of its own.
QString requestFailedRetryLater();
// No network, a refused connection, and any failure without a better word.
QString requestFailedCheckNetwork();
// A connect, send or receive time-out.
QString requestFailedTimeout();
// An HTTP status outside 200-299.
QString requestFailedServer();
// An answer that is not JSON, or JSON of the wrong shape.
QString requestFailedAnswer();

// How the failure that ended a request is told.
struct Failure {
    QString words;   // for the user
    QString detail;  // for the debug log
    // The server was not reached at all (no answer of any kind).
    bool unreachable = false;
};
Failure describe(std::exception_ptr error);

}  // namespace request_messages
