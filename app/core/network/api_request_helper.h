#pragma once

#include "core/network/AbsRequest.h"

#include <QString>
#include <functional>

// An error hook for operations that show their own text for one inner code
// of an 8888 answer: when the inner code matches and the answer carries a
// message, the handler gets the message and nothing else is shown. Any other
// answer keeps the standard handling (toast, and the logout for 40005).
OnRequestError buildOnRequestErrorWithExtraMsg(int expectedCode, std::function<void(const QString&)> handler);
