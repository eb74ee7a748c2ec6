/*
 * Builders for the records that the dashboard tests feed in, all made in memory. A test starts
 * from bill() or budget(), wraps a bill in withFee() or notCounted() as needed, and gathers the
 * result with monthWith(). Bills and budgets carry book id 5, so the tests must select that book.
 */
#pragma once

#include "bean/BillExtra.h"
#include "bean/MonthBillList.h"
#include "bean/UserBudget.h"
#include "home_fixture.h"

// Bills and budgets of a seeded home month for the dashboard tests.
namespace dashboard_fixture {

inline Category category(qint64 id, const QString& name, qint64 type) {
    Category c(name, type);
    c.id = id;
    return c;
}

// A bill of book 5 at noon of the day.
inline Bill bill(qint64 id, qint64 type, double money, qint64 time, std::optional<Category> cate = std::nullopt) {
    Bill b;
    b.id = id;
    b.bookId = 5;
    b.type = type;
    b.money = money;
    b.time = time;
    // The id and the embedded category are set together so that they cannot disagree; without a
    // category both keep their defaults.
    if (cate) {
        b.cateid = cate->id;
        b.category = cate;
    }
    return b;
}

inline Bill withFee(Bill b, double fee) {
    // Starts from the extra already present, so this can be combined with notCounted() in either
    // order.
    BillExtra extra = b.extra.value_or(BillExtra{});
    extra.transfee = fee;
    b.extra = extra;
    return b;
}

inline Bill notCounted(Bill b) {
    BillExtra extra = b.extra.value_or(BillExtra{});
    extra.flag |= BillExtra::FLAG_NOT_COUNT;
    b.extra = extra;
    return b;
}

inline UserBudget budget(qint64 flag, double limit, double used, qint64 count,
                         std::optional<Category> cate = std::nullopt) {
    UserBudget b(5, flag, limit, UserBudget::TYPE_MONTH, QStringLiteral("2026,3"), QStringLiteral("A"));
    b.used = used;
    b.count = count;
    b.category = cate;
    if (cate) b.cateid = cate->id;
    return b;
}

inline MonthBillList monthWith(int year, int month, const QList<Bill>& bills,
                               const std::optional<QList<UserBudget>>& budgets = std::nullopt) {
    MonthBillList list(month, year, bills);
    // Passing no budgets leaves the field unset, whereas an empty list would store an empty set.
    if (budgets) {
        BudgetSetV2 set;
        set.budgets = *budgets;
        list.budgets = set;
    }
    return list;
}

}  // namespace dashboard_fixture
