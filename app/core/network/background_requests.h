#pragma once

#include <QString>
#include <optional>
#include <utility>

// How often a failed request is told. What the user asked for (a save, a
// delete, a refresh button) says its failure: a server that cannot be
// reached is said once per screen visit, so a user who saves, deletes and
// switches offline on one screen hears "no network" once, not at every
// step; a failure the server answered is told every time. A visit begins
// when a page comes to the top of its window (or a pane replaces another).
//
// Requests the program makes on its own (at start, on timers, the refresh
// of what a screen already shows from the device, a sync after a local
// save) are background requests: nobody waits for them, so their failures
// are not told, with one exception. The loss of the network is told to a
// signed-in user once per offline spell (the first failure after an answer,
// or since the start), never to a signed-out one, whose ledger lives on the
// device. The spell ends with the next answer from the server.
//
// A request takes the mark when it is sent inside a Scope; a request task
// runs at once up to its first wait, so the scope only has to hold around
// the call that sends it (sendQuietly, sendAs).
namespace background_requests {

class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Whether a request sent now is a background one.
bool active();

// Starts the request that send() sends, as a background one when background
// is set (a refresh that nobody asked for), and gives what send() gives.
template <typename Send>
auto sendAs(bool background, Send&& send) {
    std::optional<Scope> scope;
    if (background) scope.emplace();
    return std::forward<Send>(send)();
}

// Starts the request that send() sends as a background one.
template <typename Send>
auto sendQuietly(Send&& send) {
    return sendAs(true, std::forward<Send>(send));
}

// An answer came from the server: the offline spell, if any, is over.
void answered();

// A new screen visit: every failure may be told once more.
void beginVisit();

// Whether to tell a failure in these words now. unreachable: the server
// was not reached at all; background: the request was a background one.
// A background failure is told only while a user is signed in.
bool tellFailure(const QString& words, bool unreachable, bool background);

// Whether the unreachable server was told since the last answer.
bool offlineTold();

}  // namespace background_requests
