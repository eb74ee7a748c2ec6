/*
 * Adds through Decimal; assign then returns to whole cents where possible.
 */
#include "utils/money/CentSum.h"

#include "utils/money/Decimal.h"

void CentSum::addSlow(double amount) { assign(Decimal::add(double(*this), amount)); }
