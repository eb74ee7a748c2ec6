#pragma once

#include "bean/filter/BaseFilter.h"

// An amount range; -1.0 leaves a bound open.
class MoneyFilter : public BaseFilter {
public:
    double min = -1.0;
    double max = -1.0;

    void clear() { min = max = -1.0; }

    QString getKey() const override { return QStringLiteral("moneyrange"); }
    // "min,max" with at least one fraction digit each: -1.0,-1.0; 10.0,200.5.
    QString getValue() const override;
};
