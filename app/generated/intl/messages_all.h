#pragma once

#include <QString>

class MessageLookup;

// Installs the catalogue for a locale name ("en", "zh", or a longer name
// whose language part is one of them). Both catalogues are part of the
// program, so this finishes at once. Gives false, and installs nothing, when
// no catalogue fits the name.
bool initializeMessages(const QString& localeName);

namespace messages_all {
// The catalogue for the name, resolved by exact name, canonical form, then
// language part; nullptr when none exists.
const MessageLookup* findGeneratedMessagesFor(const QString& localeName);
bool messagesExistFor(const QString& localeName);
// The English catalogue for exactly "en", the Chinese one for exactly "zh".
const MessageLookup* findExact(const QString& localeName);
}  // namespace messages_all
