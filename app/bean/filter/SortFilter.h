#pragma once

#include "bean/filter/BaseFilter.h"

// The column and direction of a plan list. What a field number means belongs
// to the list that uses the filter.
class SortFilter : public BaseFilter {
public:
    SortFilter(int field, bool asc) : field(field), asc(asc) {}

    int field;
    bool asc;

    // Reads what getValue writes ("3,1" is field 3 ascending). A text of
    // another form gives field 0 descending, the lists' starting order.
    static SortFilter parse(const QString& text);

    QString getKey() const override { return QStringLiteral("sort"); }
    QString getValue() const override;
};
