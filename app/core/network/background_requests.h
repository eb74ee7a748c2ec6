#pragma once

// Requests the user did not ask for (the refresh after a month change, a tab
// switch or a resize) are background requests: when the server cannot be
// reached they are told once per offline spell, not once per request, and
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

// The server could not be reached: whether to tell the user. A request the
// user asked for is always told; a background one only first in a spell.
bool tellUnreachable(bool background);

// Whether the unreachable server was told since the last answer.
bool offlineTold();

}  // namespace background_requests
