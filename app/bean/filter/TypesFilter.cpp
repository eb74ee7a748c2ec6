/*
 * Keeps the set of chosen bill types and writes it as comma-separated text.
 */
#include "bean/filter/TypesFilter.h"

#include <QStringList>

TypesFilter::TypesFilter(bool single_) : single(single_) {}

void TypesFilter::add(int type) {
    if (single || type == kAll)
        types.clear();
    else
        types.erase(kAll);
    types.insert(type);
}

void TypesFilter::copy(const TypesFilter* other) {
    types.clear();
    if (other) types = other->types;
}

QString TypesFilter::getKey() const { return single ? QStringLiteral("type") : QStringLiteral("types"); }

QString TypesFilter::getValue() const {
    QStringList parts;
    // std::set iterates in ascending order, so adding 5 and then 2 gives "2,5".
    for (int t : types) parts << QString::number(t);
    return parts.join(QLatin1Char(','));
}
