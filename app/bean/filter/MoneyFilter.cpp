/*
 * Joins the two bounds into one text, lower bound first.
 */
#include "bean/filter/MoneyFilter.h"

#include "bean/number_text.h"

QString MoneyFilter::getValue() const { return doubleToText(min) + QLatin1Char(',') + doubleToText(max); }
