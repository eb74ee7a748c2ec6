/*
 * Keeps the pairs in a plain vector and finds names by a linear, case-sensitive scan; adding runs
 * the same scan first, so names stay unique and insertion order survives.
 */
#include "core/network/ordered_text_map.h"

#include <algorithm>

bool OrderedTextMap::addIfAbsent(const QString& name, const QString& value) {
    if (contains(name)) return false;
    _entries.emplace_back(name, value);
    return true;
}

bool OrderedTextMap::contains(const QString& name) const {
    return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.first == name; });
}

QString OrderedTextMap::value(const QString& name) const {
    for (const auto& e : _entries)
        if (e.first == name) return e.second;
    return {};
}
