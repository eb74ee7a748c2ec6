#pragma once

#include <QHash>
#include <QString>
#include <initializer_list>
#include <utility>

// The catalogue of one language: every key with its fixed text. An empty
// text is a valid text, distinct from a key the catalogue lacks.
class MessageLookup {
public:
    MessageLookup(QString localeName, std::initializer_list<std::pair<QString, QString>> messages);

    const QString& localeName() const { return _localeName; }
    // The key's text, or nullptr when the catalogue lacks the key.
    const QString* find(const QString& key) const;
    qsizetype size() const { return _messages.size(); }

private:
    QString _localeName;
    QHash<QString, QString> _messages;
};
