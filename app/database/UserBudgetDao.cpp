/*
 * Stores budgets per book and period and works out how much of each the period's bills have used.
 * Saving and listing select rows through the same term and argument pair, so a list saved for one
 * filter is found again under that filter. Listing turns the filter into a time range, reads the
 * bills in it, sums their use per category in one pass, then fills in the stored budgets and
 * finally the total. Used amounts are computed on each listing from the bills, not taken from the
 * stored rows.
 */
#include "database/UserBudgetDao.h"

#include "account/AccountManager.h"
#include "bean/BillStatItem.h"
#include "bean/BudgetSetV2.h"
#include "bean/filter/DateFilter.h"
#include "book/BookManager.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "utils/money/Decimal.h"

#include <QDebug>
#include <QHash>
#include <QSet>

namespace {

// A filter without type info still yields an argument, a null one, so the argument count keeps
// matching the terms.
QVariant typeInfoArg(const DateFilter& filter) {
    const auto info = UserBudget::buildTypeInfo(filter);
    return info ? QVariant(*info) : QVariant();
}

// What one bill uses of the budgets: spending, unreimbursed loss and fee;
// nothing for a bill left out of budgets.
double budgetUseOf(const Bill& bill) { return BillStatItem::fromBill2(bill, true).budgetUse(); }

// The range comes from the book's config as well as the filter, so one filter can cover different
// days in different books. An empty `keep` is passed when every bill of the range is wanted.
QList<Bill> billsOfPeriod(const QString& userId, qint64 bookId, const std::optional<BookConfig>& config,
                          const DateFilter& filter, const std::function<bool(const Bill&)>& keep = {}) {
    const auto range = BookConfig::getTimeRangeByDateFilter(filter, config);
    return BillDao().listByRange(userId, bookId, range[0], range[1], keep);
}

}  // namespace

// The terms pair with periodArgs by position: a term added, dropped or moved here needs the same
// change there. Book -1 gives four terms, any other book three.
QStringList UserBudgetDao::periodTerms(qint64 bookId) {
    QStringList terms;
    if (bookId == DEFAULT_BOOK_ID) terms << QStringLiteral("userid");
    terms << QStringLiteral("bookid") << QStringLiteral("type") << QStringLiteral("typeinfo");
    return terms;
}

QVariantList UserBudgetDao::periodArgs(const QString& userId, qint64 bookId, const DateFilter& filter) {
    QVariantList args;
    if (bookId == DEFAULT_BOOK_ID) args << userId;
    args << bookId << UserBudget::buildTypeByFilter(filter) << typeInfoArg(filter);
    return args;
}

bool UserBudgetDao::saveBudgetList(qint64 bookId, const DateFilter& filter,
                                   const std::optional<QList<UserBudget>>& budgets) const {
    const QList<UserBudget> list = budgets.value_or(QList<UserBudget>());
    if (!replaceAll(list, periodTerms(bookId), periodArgs(AccountManager::userId(), bookId, filter))) {
        qWarning() << "保存预算失败";
        return false;
    }
    QList<Category> categories;
    for (const UserBudget& b : list) {
        if (b.category) categories.append(*b.category);
    }
    // The categories only refresh what the budget screens show; a failure
    // here does not undo the budgets.
    if (!categories.isEmpty() && !CategoryDao().saveAll(categories)) qWarning() << "保存预算分类失败";
    return true;
}

BudgetStat UserBudgetDao::listByDateFilter(const QString& userId, const Book& book, const DateFilter& filter) const {
    return listByDateFilter(userId, book, filter, billsOfPeriod(userId, book.bookId, book.config, filter));
}

BudgetStat UserBudgetDao::listByDateFilter(const QString& userId, const Book& book, const DateFilter& filter,
                                           const QList<Bill>& bills) const {
    const auto storedList =
        listAll(periodTerms(book.bookId), periodArgs(userId, book.bookId, filter),
                {OrderByCol{QStringLiteral("flag")}, OrderByCol{QStringLiteral("createtime")}});
    // An unreadable table answers no list at all, not an empty one.
    if (!storedList) return BudgetStat();
    const QList<UserBudget>& stored = *storedList;

    // Use per category: a child category's bill counts for the child and
    // for its parent; the total counts every bill's use.
    QHash<qint64, BudgetUsed> usedByCategory;
    double totalUsed = 0.0;
    for (const Bill& bill : bills) {
        const double use = budgetUseOf(bill);
        if (Bill::isAllTransfer(bill.type)) {
            if (use > 0) totalUsed = Decimal::add(totalUsed, use);
            continue;
        }
        if (!bill.isAllSpend() && bill.type != Bill::TYPE_BAOXIAO) continue;
        // Without a loaded level 2 category that names a parent, the bill counts once, under its
        // own cateid. Otherwise it counts under two keys: a bill using 30 in category 12 with
        // parent 5 adds 30 and one bill to both 5 and 12, but 30 only once to the total.
        std::optional<qint64> parentKey = bill.cateid;
        std::optional<qint64> childKey;
        if (bill.category && bill.category->level == 2 && bill.category->parentid.value_or(0) >= 1) {
            parentKey = bill.category->parentid;
            childKey = bill.category->id;
        }
        for (const auto& key : {parentKey, childKey}) {
            if (!key) continue;
            BudgetUsed& entry = usedByCategory[*key];
            // A bill with no positive use, such as one whose use comes to 0, still raises the bill
            // count.
            if (use > 0) entry.addUsed(use);
            entry.addCount();
        }
        if (use > 0) totalUsed = Decimal::add(totalUsed, use);
    }

    const CategoryDao categories;
    QList<UserBudget> result;
    std::optional<qsizetype> totalIndex;
    for (UserBudget budget : stored) {
        if (budget.isTotal()) {
            // The size before the append below is the index this budget is about to get. An index
            // stays valid while the list grows, where a pointer or reference could dangle.
            totalIndex = result.size();
        } else if (budget.flag == UserBudget::FLAG_CATEGORY) {
            // A category without bills in the period gets a default entry here.
            const BudgetUsed entry = budget.cateid ? usedByCategory.value(*budget.cateid) : BudgetUsed();
            budget.setUseData(entry.used, entry.count);
            if (!budget.category && budget.cateid) budget.category = categories.findById(Json(*budget.cateid));
            // A budget whose category is gone shows nothing sensible.
            if (!budget.category) continue;
        } else {
            continue;
        }
        result.append(std::move(budget));
    }
    // Runs after the loop because the category sums need the finished list, with each category's
    // use set and the dropped budgets left out.
    if (totalIndex) {
        UserBudget& total = result[*totalIndex];
        total.used = totalUsed;
        total.setTotalCateLimitAndUsed(BudgetSetV2::getLimitAndUsedOfCategory(result));
    }
    BudgetStat stat;
    stat.list = std::move(result);
    stat.bills = bills;
    return stat;
}

// Only the passed budget object is changed; nothing is written to the table. With no cateid the id
// set stays empty, no bill is kept, and the use becomes 0 with 0 bills.
void UserBudgetDao::loadCateBudgetStat(const QString& userId, const DateFilter& filter, UserBudget& budget) const {
    const Book& book = BookManager::bookManager().currentBook();
    QSet<qint64> ids;
    if (budget.cateid) {
        ids.insert(*budget.cateid);
        for (qint64 child : CategoryDao().getSubListIds(userId, *budget.cateid)) ids.insert(child);
    }
    // Bills are matched by their own cateid, so the children's ids must be in the set before the
    // read.
    const QList<Bill> bills = billsOfPeriod(userId, book.bookId, book.config, filter,
                                            [&ids](const Bill& b) { return b.cateid && ids.contains(*b.cateid); });
    double used = 0.0;
    for (const Bill& bill : bills) used = Decimal::add(used, budgetUseOf(bill));
    budget.setUseData(used, bills.size());
}
