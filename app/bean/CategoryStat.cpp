/*
 * Reads a category's statistics row with its child rows nested inside, and picks the amount that
 * fits the category's own kind. A malformed child row at any depth fails the whole read.
 */
#include "bean/CategoryStat.h"

#include "bean/json_helpers.h"
#include "utils/money/Decimal.h"

CategoryStat CategoryStat::fromJson(const Json& map) {
    if (!map.is_object()) throw BeanFormatError("category statistics row is not a JSON object");
    CategoryStat row;
    row.category = Category::fromJson(jsonAt(map, "category"));
    row.spend = parseAsDouble(jsonAt(map, "spend"));
    row.income = parseAsDouble(jsonAt(map, "income"));
    row.selfvalue = parseAsDouble(jsonAt(map, "selfvalue"));
    row.count = parseAsInt(jsonAt(map, "count"));
    const Json& sub = jsonAt(map, "sublist");
    if (!sub.is_null()) {
        if (!sub.is_array()) throw BeanFormatError("Key \"sublist\" is not a list");
        QList<CategoryStat> rows;
        for (const Json& entry : sub) rows.append(fromJson(entry));
        row.sublist = std::move(rows);
    }
    return row;
}

// A row without a category takes the income side, because isSpend() is false for it.
double CategoryStat::getValue(int /*billType*/) const { return isSpend() ? spendSide() : incomeSide(); }

// Changes selfvalue alone; the spend and income sums stay as they were.
void CategoryStat::addSelfValue(double amount) { selfvalue = Decimal::add(selfvalue, amount); }
