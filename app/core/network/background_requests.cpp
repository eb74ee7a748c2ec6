#include "core/network/background_requests.h"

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
    // An answer the server gave (an error, an unreadable reply) is news each
    // time; only "the server cannot be reached" repeats itself.
    if (!unreachable) return true;
    BackgroundState& s = backgroundState();
    const bool toldInSpell = s.told;
    s.told = true;
    if (background && toldInSpell) return false;
    if (s.toldInVisit.contains(words)) return false;
    s.toldInVisit.insert(words);
    return true;
}

bool offlineTold() { return backgroundState().told; }

}  // namespace background_requests
