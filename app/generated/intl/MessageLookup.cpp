/*
 * Fills a hash of key to text once, at construction, and answers lookups with pointers into that
 * hash.
 */
#include "generated/intl/MessageLookup.h"

MessageLookup::MessageLookup(QString localeName, std::initializer_list<std::pair<QString, QString>> messages)
    : _localeName(std::move(localeName)) {
    _messages.reserve(qsizetype(messages.size()));
    // A repeated key keeps its last text.
    for (const auto& [key, text] : messages) _messages.insert(key, text);
}

const QString* MessageLookup::find(const QString& key) const {
    const auto it = _messages.constFind(key);
    return it == _messages.constEnd() ? nullptr : &it.value();
}
