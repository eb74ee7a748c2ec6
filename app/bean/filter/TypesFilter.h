#pragma once

#include "bean/filter/BaseFilter.h"

#include <set>

// Bill types to show; -1 in the set stands for all types. A single-choice
// filter holds one type and sends it as "type".
class TypesFilter : public BaseFilter {
public:
    static constexpr int kAll = -1;

    explicit TypesFilter(bool single);

    bool single;
    std::set<int> types{kAll};

    // Choosing a type ends "all types"; choosing -1 returns to it.
    void add(int type);
    bool contains(int type) const { return types.count(type) > 0; }
    bool isAll() const { return contains(kAll); }
    // Takes the other filter's types (not its single flag); none clears.
    void copy(const TypesFilter* other);

    QString getKey() const override;
    QString getValue() const override;
};
