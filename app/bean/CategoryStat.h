#pragma once

#include "bean/BaseStat.h"
#include "bean/Category.h"

#include <QList>

// One category's sums, with its child categories' rows.
class CategoryStat : public BaseStat {
public:
    std::optional<Category> category;
    std::optional<QList<CategoryStat>> sublist;
    // The category's own amount without its children.
    double selfvalue = 0;

    static CategoryStat fromJson(const Json& map);

    bool isSpend() const { return category && category->type == 0; }
    // The amount of the category's own kind, whatever bill type is asked.
    double getValue(int billType = -2) const override;
    void addSelfValue(double amount);
    bool hasSubList() const { return sublist && !sublist->isEmpty(); }
};
