#pragma once

#include <QStringList>

// A change the server accepted although its answer does not carry what it
// saved, or what it carried could not be stored here. The change exists on
// the server all the same: the form that sent it must not send it again (it
// closes or keeps its save locked), and the lists that would show it are
// fetched from the server again.
namespace accepted_answer {

// Tells the user the change was saved and appears after the next refresh,
// then sends each event, in order (forced refreshes such as
// "asset.refresh_force" or "bill.main_refresh_force").
void announce(const QStringList& refreshEvents);

}  // namespace accepted_answer
