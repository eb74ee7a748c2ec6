#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/BillGroup.h"
#include "bean/CategoryStat.h"
#include "bean/StatSet.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <map>
#include <optional>
#include <vector>

// One row of a grouped bill list: a group header or a bill, by index into
// the list's groups or bills.
struct BillRow {
    int group = -1;
    int bill = -1;
    // A bill row that ends its group: its card closes below it.
    bool lastInGroup = false;
    bool isGroup() const { return group >= 0; }
};

// A bill list cut into groups with running sums. The list owns its bills:
// a list handed over as a temporary is moved in, one the caller keeps is
// shared (the grouping writes nothing into the bills, so a sorted list is
// never copied). Every change regroups the whole list in one pass:
// sort (newest first), open a group whenever a bill leaves the current one,
// and add each bill to its group's sums and to the list's. Exactly the last
// bill row of each group is marked `lastInGroup`.
class RangeBillListBase {
public:
    virtual ~RangeBillListBase() = default;

    // The account whose in- and outflow the sums follow; none for plain lists.
    std::optional<Asset> asset;
    // Sums of the whole list.
    StatSet stat;
    // The source bills, in row order after grouping.
    QList<Bill> bills;
    // Rows in display order: each group header followed by its bills.
    std::vector<BillRow> items;
    // Spending and income of the list per category id.
    std::map<qint64, CategoryStat> categoryStats;
    // Row of the group header a day's bills opened, by day key.
    QHash<QString, int> groupPos;

    // Shares the bills (none: empty) and regroups.
    void refresh(const std::optional<QList<Bill>>& list, bool sortByTimeDesc = true);
    // Takes the bills over without copying them and regroups.
    void refresh(QList<Bill>&& list, bool sortByTimeDesc = true);
    // Adds bills at the end and regroups, newest first.
    void append(const std::optional<QList<Bill>>& list);
    // Removes the first bill with the same id; false when there is none.
    bool remove(const Bill& bill);
    // Replaces the first bill with the same id; false when there is none.
    bool update(const std::optional<Bill>& bill);
    // Clears the sums, rows, category sums and positions; the bills stay.
    virtual void reset();

    // Row of the group header recorded for the day of the time.
    std::optional<int> getGroupIndex(qint64 time) const;

    int size() const { return int(items.size()); }
    bool isEmpty() const { return items.empty(); }
    // The bill of a bill row, or null for a header row or a row out of range.
    const Bill* billAt(int row) const;
    // Whether the row is a bill that ends its group.
    bool isLastInGroup(int row) const { return row >= 0 && row < size() && items[size_t(row)].lastInGroup; }
    virtual const AbsBillGroup* groupHeaderAt(int row) const = 0;

    // "20240312": the local day of the time, zero-padded, so no two days
    // share a key.
    static QString groupPosKey(qint64 time);
    static QString groupPosKey(const QDate& day);

protected:
    RangeBillListBase(std::optional<Asset> account) : asset(std::move(account)) {}
    RangeBillListBase(const RangeBillListBase&) = default;
    RangeBillListBase& operator=(const RangeBillListBase&) = default;

    // Whether the bill joins the group of the previous bill (none: the first).
    virtual bool isSameGroup(const Bill& bill, const Bill* previous) = 0;
    // Opens a new group for the bill; gives the group's sums.
    virtual StatSet& openGroup(const Bill& bill) = 0;
    virtual void clearGroups() = 0;
    // The groupPos key of a bill that opened a group, right after
    // isSameGroup was asked about it.
    virtual QString openedGroupKey(const Bill& bill) const { return groupPosKey(bill.time); }

private:
    // One category's sums while the list is grouped; written into
    // categoryStats at the end.
    struct CategoryRun {
        qint64 id = 0;
        int firstBill = -1;
        CentSum spend;
        CentSum income;
    };

    void _setup(bool sortByTimeDesc = true);
    void _addBill(int index, StatSet& group, qint64 accountId);
    void _onAddCategoryStat(int index, double amount);
    CategoryRun& _categoryRun(qint64 id, int index);
    void _writeCategoryStats();

    std::vector<CategoryRun> _categoryRuns;
    // Open addressing by category id into _categoryRuns (index + 1; 0: free).
    std::vector<int> _categorySlots;
};

// A grouped list whose headers are of kind G.
template <typename G>
class AbsRangeBillList : public RangeBillListBase {
public:
    std::vector<G> groups;

    // The group of a header row, or null for a bill row or a row out of range.
    const G* groupAt(int row) const {
        if (row < 0 || row >= size() || !items[row].isGroup()) return nullptr;
        return &groups[items[row].group];
    }
    const AbsBillGroup* groupHeaderAt(int row) const override { return groupAt(row); }

protected:
    using RangeBillListBase::RangeBillListBase;

    virtual G buildNewGroup(const Bill& bill) = 0;

    StatSet& openGroup(const Bill& bill) override {
        groups.push_back(buildNewGroup(bill));
        return groups.back().stat;
    }
    void clearGroups() override { groups.clear(); }
};

// A run of whole local seconds [first, last], the span of one calendar unit,
// with the local day of the time it was worked out for.
struct TimeSpan {
    qint64 first = 1;
    qint64 last = 0;
    QDate day;
    bool contains(qint64 t) const { return t >= first && t <= last; }
};

// Grouped by local calendar day.
class RangeBillListDay : public AbsRangeBillList<BillGroupDay> {
public:
    explicit RangeBillListDay(std::optional<Asset> account = std::nullopt) : AbsRangeBillList(std::move(account)) {}

protected:
    bool isSameGroup(const Bill& bill, const Bill* previous) override;
    BillGroupDay buildNewGroup(const Bill& bill) override { return BillGroupDay(bill.time); }
    QString openedGroupKey(const Bill&) const override { return groupPosKey(_day.day); }

private:
    // The day of the previous bill, so a bill of the same day needs no
    // calendar conversion.
    TimeSpan _day;
};

// Grouped by local calendar month.
class RangeBillListMonth : public AbsRangeBillList<BillGroupMonth> {
public:
    explicit RangeBillListMonth(std::optional<Asset> account = std::nullopt) : AbsRangeBillList(std::move(account)) {}

protected:
    bool isSameGroup(const Bill& bill, const Bill* previous) override;
    BillGroupMonth buildNewGroup(const Bill& bill) override { return BillGroupMonth(bill.time); }
    QString openedGroupKey(const Bill&) const override { return groupPosKey(_month.day); }

private:
    TimeSpan _month;
};

// A credit card's bills grouped by statement period; needs the card as asset.
class RangeBillListCredit : public AbsRangeBillList<BillGroupCredit> {
public:
    explicit RangeBillListCredit(std::optional<Asset> account = std::nullopt)
        : AbsRangeBillList(std::move(account)) {}

    // The statement month (1-12) that closes the period of the time; -1 for
    // time 0. With stateIn the statement day itself still belongs to it.
    static int getStartCreditMonth(qint64 time, int stateDate, bool stateIn);

protected:
    bool isSameGroup(const Bill& bill, const Bill* previous) override;
    BillGroupCredit buildNewGroup(const Bill& bill) override;

private:
    int _stateDate() const;
    bool _stateIn() const;
    bool _isSameRange(qint64 time, qint64 previousTime) const;
};

// A debt's bills under one header.
class RangeBillListDebt : public AbsRangeBillList<BillGroupDebt> {
public:
    explicit RangeBillListDebt(std::optional<Asset> account = std::nullopt) : AbsRangeBillList(std::move(account)) {}

protected:
    bool isSameGroup(const Bill&, const Bill* previous) override { return previous != nullptr; }
    BillGroupDebt buildNewGroup(const Bill&) override { return {}; }
};

// Any bills under one header.
class RangeBillListSingleGroup : public AbsRangeBillList<BillGroupSingle> {
public:
    explicit RangeBillListSingleGroup(std::optional<Asset> account = std::nullopt)
        : AbsRangeBillList(std::move(account)) {}

    void reset() override {
        AbsRangeBillList::reset();
        groupCreated = false;
    }

    bool groupCreated = false;

protected:
    bool isSameGroup(const Bill&, const Bill*) override {
        const bool same = groupCreated;
        groupCreated = true;
        return same;
    }
    BillGroupSingle buildNewGroup(const Bill&) override { return {}; }
};
