#include "core/network/background_requests.h"

namespace background_requests {

namespace {
struct BackgroundState {
    int scopes = 0;
    bool told = false;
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

bool tellUnreachable(bool background) {
    BackgroundState& s = backgroundState();
    const bool tell = !background || !s.told;
    s.told = true;
    return tell;
}

bool offlineTold() { return backgroundState().told; }

}  // namespace background_requests
