#pragma once

#include <QString>
#include <utility>
#include <vector>

// Text pairs in the order their names were first added; a later value for a
// name already present is ignored. Form parameters and request headers keep
// this order on the wire.
class OrderedTextMap {
public:
    using Entry = std::pair<QString, QString>;

    // Adds the pair unless the name is present; true when it was added.
    bool addIfAbsent(const QString& name, const QString& value);
    bool contains(const QString& name) const;
    // The value of the name, or a null text.
    QString value(const QString& name) const;
    bool isEmpty() const { return _entries.empty(); }
    const std::vector<Entry>& entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};
