#pragma once

#include <QString>

// How often a failed request is told. A server that cannot be reached is
// said once per screen visit: a user who saves, deletes and switches offline
// on one screen hears "no network" once, not at every step. A failure the
// server answered is told every time. A visit begins when a page comes to
// the top of its window (or a pane replaces another).
//
// Requests the user did not ask for (the refresh after a month change, a
// tab switch or a resize) are background requests: when the server cannot
// be reached they are told once per offline spell, not once per visit, and
// the spell ends with the next answer from the server. A request takes the
// mark when it is sent inside a Scope; a request task runs at once up to its
// first wait, so the scope only has to hold around the call that sends it.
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

// An answer came from the server: the offline spell, if any, is over.
void answered();

// A new screen visit: every failure may be told once more.
void beginVisit();

// Whether to tell a failure in these words now. unreachable: the server
// was not reached at all; background: the request was a background one.
bool tellFailure(const QString& words, bool unreachable, bool background);

// Whether the unreachable server was told since the last answer.
bool offlineTold();

}  // namespace background_requests
