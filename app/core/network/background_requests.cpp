#include "core/network/background_requests.h"

#include "core/network/request_environment.h"

#include <QSet>

namespace background_requests {

namespace {
struct BackgroundState {
    int scopes = 0;
    bool told = false;
    QSet<QString> toldInVisit;
};

BackgroundState& backgroundState() {
    static BackgroundState state;
    return state;
}
}  // namespace

Scope::Scope() { ++backgroundState().scopes; }

Scope::~Scope() { --backgroundState().scopes; }

bool active() { return backgroundState().scopes > 0; }

void answered() { backgroundState().told = false; }

void beginVisit() { backgroundState().toldInVisit.clear(); }

bool tellFailure(const QString& words, bool unreachable, bool background) {
    BackgroundState& s = backgroundState();
    if (background) {
        // Nobody waits for it: only a signed-in user's loss of the network
        // is news, once per spell.
        if (!unreachable || s.told || !request_environment::signedInUserId()) return false;
    } else if (!unreachable) {
        // An answer the server gave (an error, an unreadable reply) is news
        // each time; only "the server cannot be reached" repeats itself.
        return true;
    }
    s.told = true;
    if (s.toldInVisit.contains(words)) return false;
    s.toldInVisit.insert(words);
    return true;
}

bool offlineTold() { return backgroundState().told; }

}  // namespace background_requests
