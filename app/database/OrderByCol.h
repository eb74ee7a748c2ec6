#pragma once

#include <QString>

// One term of an ORDER BY: a column of the table (a program text, never user
// input) and its direction.
struct OrderByCol {
    QString column;
    bool asc = true;

    QString toString() const { return column + (asc ? QStringLiteral(" ASC") : QStringLiteral(" DESC")); }
};
