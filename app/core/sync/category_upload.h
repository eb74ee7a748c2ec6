#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>

// Categories this device made itself (the starter set, made when no list
// could be fetched) carry ids the server never numbered. A bill filed under
// one must not reach the server under that id: before the user's unsent
// bills go out, each such category is matched to the server's category of
// the same name and type (a child under the server's copy of its parent),
// or created there, and the bills are filed under the server's id.
namespace category_upload {

// Whether a category id is one this device made (the shape of the ids
// functions::generateId gives) rather than one the server numbered.
bool isDeviceMade(qint64 categoryId);

// Puts the categories the user's unsent changed bills file under on the
// server where needed, as above: the server's list of the category's book
// is asked first; a category it lacks by id is matched there by name and
// type, else created with the category request (a child's parent first,
// so the child goes under it); then, in one transaction each, the server's
// category is stored here and the bills are filed under it. A category
// exchanged so before needs no request: its bills follow the exchange.
//
// An exchange is the user's: another user's bills under the same device
// category are placed on the server for that user.
//
// Answers the ids of the device's categories that could not be put on the
// server: their bills wait, and go out with a later request. A list or an
// answer that did not come is asked again next time. A creation the server
// accepted is a save whatever its answer holds: the book's list is asked
// again for the server's id (a list that does not name it yet is asked
// again next time). A category the server refused with an error code is
// named to the user once and not offered again until it changes, the user
// signs out or the program starts anew. Nothing is stored when the user the
// requests were made for is no longer signed in by the time an answer comes.
// Nothing is asked when no unsent bill files under such a category.
QCoro::Task<QSet<qint64>> placeOnServer(QString userId);

// Forgets the refusals the server gave the user: signing out (or erasing
// the account) does, so the next sign-in offers those categories once more.
void forgetRefusals(const QString& userId);

// Forgets the refusals, as a new start of the program does (tests).
void resetForTests();

}  // namespace category_upload
