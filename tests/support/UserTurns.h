#pragma once

// What may become of the user who asked while a request is on its way, and
// the whole of what the device holds, so that a test can tell whether an
// answer wrote anything after its user left.
#include "core/json.h"

#include <QString>
#include <QStringList>
#include <functional>

class FakeServer;

namespace user_turns {

enum class Meanwhile { Nothing, SignedOut, OtherUser, Erased };

struct Case {
    const char* name;
    Meanwhile what;
};

// The user staying first: an answer stored then shows that the road works.
inline const Case kCases[] = {
    {"the user stays", Meanwhile::Nothing},
    {"signed out", Meanwhile::SignedOut},
    {"another user signed in", Meanwhile::OtherUser},
    {"the account erased", Meanwhile::Erased},
};

// Lets it happen to the user signed in now. Another user's login is
// committed as a login is ("B"), and `othersRows` then stores that user's
// own rows.
void letHappen(Meanwhile what, const std::function<void()>& othersRows = {});

// Every row of every ledger table and every setting with its value, one
// line each, in a fixed order.
QStringList deviceState();

// A road whose answer is stored: the path of its request, the answer the
// server gives, and how a user starts it.
struct Road {
    const char* name;
    QString path;
    Json answer;
    std::function<void()> start;
};

// Starts the road with its answer held, lets `what` happen to the user who
// asked (`othersRows` as in letHappen), then lets the answer come. While
// that user stays, the answer changes what the device holds (the road
// works); once the user left, it changes nothing at all.
void checkAnswer(FakeServer& server, const Road& road, Meanwhile what, const std::function<void()>& othersRows);

// The lines of `after` that `before` lacks and those it lost, for a message.
QString difference(const QStringList& before, const QStringList& after);

}  // namespace user_turns
