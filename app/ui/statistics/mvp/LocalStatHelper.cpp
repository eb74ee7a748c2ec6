#include "ui/statistics/mvp/LocalStatHelper.h"

#include "account/AccountManager.h"
#include "bean/BillStatItem.h"
#include "bean/BookConfig.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/BookMemberFilter.h"
#include "bean/filter/DateFilter.h"
#include "core/Clock.h"
#include "core/UserApiConfigs.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "utils/date_utils.h"
#include "utils/money/CentSum.h"
#include "utils/money/Decimal.h"

#include <QDebug>
#include <QHash>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>

namespace {

// A range longer than this many days has no day rows.
constexpr qint64 kMaxDayRowDays = 366;

// The sums run in whole cents (CentSum): the same doubles as adding with
// Decimal::add one amount after another, without a decimal rounding per
// bill.
Q_ALWAYS_INLINE void addTo(CentSum& sum, double amount) {
    if (amount != 0) sum.add(amount);
}
Q_ALWAYS_INLINE void addTo(CentSum& sum, const Cents& amount) {
    if (amount.amount() != 0) sum.add(amount);
}

// The parts of a bill's split that go into several sums, each measured once.
struct ItemCents {
    explicit ItemCents(const BillStatItem& item)
        : spend(item.spend), income(item.income), baoxiaoSpend(item.baoxiaoSpend),
          baoxiaoIncome(item.baoxiaoIncome), transfee(item.transfee), refundIncome(item.refundIncome) {}
    Cents spend, income, baoxiaoSpend, baoxiaoIncome, transfee, refundIncome;
};

// The largest and smallest spending of one bill (BillDigest::add): in whole
// cents where the amount is near them, which is most bills, otherwise as
// BillDigest adds them; the two are put together at the end.
class SpendRange {
public:
    void add(const BillStatItem& item, const ItemCents& cents) {
        if (item.baoxiaoSpend == 0 && item.transfee == 0 && cents.spend.near()) {
            addWhole(cents.spend);
            return;
        }
        _other.addSpending(BillDigest::spendingOf(item));
    }
    // A spending whose amount is its only part.
    void addPlain(const Cents& spend) {
        if (spend.near()) {
            addWhole(spend);
            return;
        }
        BillStatItem item;
        item.spend = spend.amount();
        _other.addSpending(BillDigest::spendingOf(item));
    }
    void writeInto(BillDigest& digest) const {
        digest.maxSpend = std::max(_other.maxSpend, double(_maxCents) / 100.0);
        digest.minSpend = _other.minSpend;
        if (_minCents) {
            const double least = double(*_minCents) / 100.0;
            digest.minSpend = digest.minSpend ? std::min(*digest.minSpend, least) : least;
        }
    }

private:
    // The digest's amount is then the double of these cents, and the order
    // of doubles so made is the order of the cents.
    void addWhole(const Cents& spend) {
        const qint64 whole = spend.whole();
        if (whole <= 0) return;
        _maxCents = std::max(_maxCents, whole);
        _minCents = _minCents ? std::min(*_minCents, whole) : whole;
    }

    qint64 _maxCents = 0;
    std::optional<qint64> _minCents;
    BillDigest _other;
};

// Number of local calendar days from the day of `from` to the day of `to`,
// both included; 0 when `to` lies before `from`. Counting calendar days keeps
// a month with a daylight-saving change at its true length.
qint64 calendarDays(qint64 from, qint64 to) {
    if (to < from) return 0;
    return date_utils::dateOfSeconds(from).date().daysTo(date_utils::dateOfSeconds(to).date()) + 1;
}

bool isSpendLike(const Bill& bill) {
    return bill.isAllSpend() || (bill.type == Bill::TYPE_BAOXIAO && bill.hasBaoxiaoed());
}

// The local date of a time. Bills come in time order, so most share the
// day of the one before: converting a time to local time is slow, and only
// a time outside the last day's span is converted. Newest first, the next
// day met is mostly the day before, whose span ends where the last began.
class StatLocalDay {
public:
    QDate of(qint64 time) {
        if (time >= _first && time <= _last) return _day;
        if (time < _first && _day.isValid()) {
            const QDate before = _day.addDays(-1);
            const qint64 start = startOf(before);
            if (time >= start) {
                _day = before;
                _last = _first - 1;
                _first = start;
                return _day;
            }
        }
        _day = date_utils::dateOfSeconds(time).date();
        _first = startOf(_day);
        _last = startOf(_day.addDays(1)) - 1;
        return _day;
    }

private:
    static qint64 startOf(const QDate& day) { return date_utils::secondsOf(day.startOfDay(Qt::LocalTime)); }

    QDate _day;
    qint64 _first = 1;
    qint64 _last = 0;
};

// The running sums of one category or member row, written into the row
// when the rows are handed out.
struct RowRun {
    CentSum spend;
    CentSum income;
    CentSum transfee;
    CentSum baoxiaoIncome;
    CentSum self;
    qint64 count = 0;

    void writeInto(BaseStat& row) const {
        row.spend = spend;
        row.income = income;
        row.transfee = transfee;
        row.baoxiaoincome = baoxiaoIncome;
        row.count = count;
    }
    void writeInto(CategoryStat& row) const {
        writeInto(static_cast<BaseStat&>(row));
        row.selfvalue = self;
    }
};

// Rows in the order they were first met, found by key, each with its sums.
template <typename Key, typename Row>
class RowTable {
public:
    struct Entry {
        Row row;
        RowRun run;
    };

    Entry* find(const Key& key) {
        const auto it = _index.constFind(key);
        return it == _index.constEnd() ? nullptr : &_entries[size_t(*it)];
    }
    Entry& add(const Key& key, Row row) {
        _index.insert(key, int(_entries.size()));
        _entries.push_back({std::move(row), RowRun()});
        return _entries.back();
    }
    Entry& at(qsizetype i) { return _entries[size_t(i)]; }
    qsizetype size() const { return qsizetype(_entries.size()); }
    qsizetype indexOf(const Key& key) const { return _index.value(key, -1); }
    // The rows with their sums written in.
    QList<Row> rows() const {
        QList<Row> out;
        out.reserve(qsizetype(_entries.size()));
        for (const Entry& e : _entries) {
            out.append(e.row);
            e.run.writeInto(out.last());
        }
        return out;
    }

private:
    std::vector<Entry> _entries;
    QHash<Key, int> _index;
};

// The sums of the bills of one day or month row, from their splits.
struct RowSums {
    CentSum spend;
    CentSum baoxiaoSpend;
    CentSum income;
    CentSum baoxiaoIncome;
    CentSum transfee;
    CentSum refundIncome;
    qint64 count = 0;

    void add(const BillStatItem& item, const ItemCents& cents) {
        addTo(spend, cents.spend);
        addTo(baoxiaoSpend, cents.baoxiaoSpend);
        addTo(income, cents.income);
        addTo(baoxiaoIncome, cents.baoxiaoIncome);
        addTo(transfee, cents.transfee);
        addTo(refundIncome, cents.refundIncome);
        if (item.spend > 0 || item.income > 0) ++count;
    }
    // A bill whose amount is its only part, on the side given.
    void addPlain(CentSum RowSums::*side, const Cents& amount) {
        addTo(this->*side, amount);
        if (amount.amount() > 0) ++count;
    }

    void fill(BaseStat& row) const {
        row.count = count;
        row.spend = Decimal::add(spend, baoxiaoSpend);
        row.transfee = double(transfee);
        row.income = double(income);
        row.baoxiaoincome = double(baoxiaoIncome);
    }
};

// Where the sums of one category go, found the first time it is met: its
// own row, in the parents' table or in its parent's children, and for a
// child its parent's row. None for a category counted nowhere.
struct CategoryPlace {
    bool counted = false;
    // The children's table of a child's parent; none: a parent row.
    RowTable<qint64, CategoryStat>* childOf = nullptr;
    qsizetype row = -1;
    qsizetype parentRow = -1;
};

// The category rows of one side (spending or income): parents by id, and
// per parent id the rows of its children.
struct CategorySide {
    // Category type of the side's placeholder parents.
    qint64 type = 0;
    RowTable<qint64, CategoryStat> parents;
    std::unordered_map<qint64, RowTable<qint64, CategoryStat>> children;
    QHash<qint64, CategoryPlace> places;
    // The places met lately, one per slot of the id's hash: a year has a
    // few dozen categories, and this answers nearly every bill without
    // the table's search.
    struct Recent {
        qint64 id = std::numeric_limits<qint64>::min();
        CategoryPlace place;
    };
    std::array<Recent, 64> recent;

    const CategoryPlace* recentPlace(qint64 id) const {
        const Recent& slot = recent[slotOf(id)];
        return slot.id == id ? &slot.place : nullptr;
    }
    const CategoryPlace& remember(qint64 id, const CategoryPlace& place) {
        Recent& slot = recent[slotOf(id)];
        slot = {id, place};
        return slot.place;
    }
    static std::size_t slotOf(qint64 id) { return std::size_t((quint64(id) * 0x9E3779B97F4A7C15ull) >> 58); }
};

// One computation: the walk over the bills and its running sums.
class StatRun {
public:
    StatRun(const DateFilter& date, const BookFilter& books) {
        const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, books.getBookConfig());
        _start = start;
        _end = end;
        _yearMode = date.year > 0 && date.month <= 0;
        _openStart = date.year <= 0 && !date.start;
        if (date.year > 0 && date.month > 0) {
            _dayRows = true;
        } else if (!date.start || !date.end) {
            _monthRows = date.year > 0;
        } else {
            _dayRows = calendarDays(start, end) < kMaxDayRowDays;
        }
        _spendSide.type = 0;
        _incomeSide.type = 1;
        _userId = AccountManager::userId();
        _baseCurrency = UserApiConfigs::getBaseCurrency();
        if (const auto& user = AccountManager::user()) _userName = user->name;
    }

    // The next bill, newest first, with its category (none: no category).
    void add(const Bill& bill, const Category* category) {
        const QDate day = _local.of(bill.time);
        const bool newDay = !_previous || *_previous != day;
        const bool newMonth =
            newDay && (!_previous || _previous->year() != day.year() || _previous->month() != day.month());
        _previous = day;
        if (!_firstBillTime || bill.time < *_firstBillTime) _firstBillTime = bill.time;
        if (_dayRows && newDay) openDay(bill);
        if (_monthRows && newMonth) openMonth(bill);
        if (newDay) ++_digest.days;
        addBill(bill, category);
    }

    TimeRangeStatistics run(const QList<Bill>& bills) {
        // A year's list is tens of megabytes of large records, and the
        // figures read a few fields spread over each: the bill a few places
        // ahead is asked of the memory early, so it comes in while this one
        // is summed instead of each field waiting for it in turn.
        constexpr qsizetype kAhead = 6;
        const Bill* const first = bills.constData();
        const qsizetype n = bills.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (i + kAhead < n) Bill::prefetchSummedParts(first + i + kAhead);
            const Bill& bill = first[i];
            add(bill, bill.category ? &*bill.category : nullptr);
        }
        TimeRangeStatistics s = finish();
        s.billlist = bills;
        return s;
    }

    // The category of a bill read without one, as the bill lists attach it:
    // the stored category of its id, read once per id.
    const Category* categoryOf(const Bill& bill) {
        if (!bill.cateid) return nullptr;
        auto it = _categoryCache.find(*bill.cateid);
        if (it == _categoryCache.end()) it = _categoryCache.insert(*bill.cateid, _categories.findById(Json(*bill.cateid)));
        return *it ? &**it : nullptr;
    }

    TimeRangeStatistics finish() {
        TimeRangeStatistics s;
        if (_dayRows) {
            closeRow(_day, _daySums, _days);
            s.daybills = _days;
        }
        if (_monthRows) closeRow(_month, _monthSums, _months);

        s.totalincome = double(_totalIncome);
        s.totalspend = double(_totalSpend);
        s.spendcount = _spendCount;
        s.incomecount = _incomeCount;
        s.totaltransfer = _totalTransfer;
        s.totalcredithuankuan = _totalHuankuan;
        s.totaltransfee = _totalTransfee;
        s.totalbaoxiao = _totalBaoxiao;
        s.totalbaoxiaoincome = _totalBaoxiaoIncome;
        s.refundincome = _refundIncome;
        s.totalcoupon = _totalCoupon;
        s.totalrefund = _totalRefund;
        s.totalflag = double(_totalFlag);

        if (!_yearMode) {
            fillDayAverages(s);
        } else if (!_months.isEmpty()) {
            fillMonthAverages(s);
        }

        s.catebills = outputCategories(_spendSide);
        s.incatebills = outputCategories(_incomeSide);
        s.memberdata = _members.rows();
        _spendRange.writeInto(_digest);
        s.billDigest = _digest;
        return s;
    }

private:
    void openDay(const Bill& bill) {
        closeRow(_day, _daySums, _days);
        DayStat row;
        row.date = date_utils::time2ShortDate(bill.time);
        row.datetime = bill.time;
        _day = row;
        _daySums = RowSums();
    }

    void openMonth(const Bill& bill) {
        closeRow(_month, _monthSums, _months);
        const int month = date_utils::dateOfSeconds(bill.time).date().month();
        MonthStat row;
        row.title = QString::number(month) + QStringLiteral("月");
        row.monthint = month;
        _month = row;
        _monthSums = RowSums();
    }

    template <typename Row>
    static void closeRow(std::optional<Row>& row, const RowSums& sums, QList<Row>& list) {
        if (!row) return;
        sums.fill(*row);
        list.append(std::move(*row));
        row.reset();
    }

    // A counted spending or income without fee, refund or currency record
    // (most bills): its amount is its only part, so the split and the sums
    // of the parts it doesn't have are left out. The same figures as the
    // whole road below.
    bool addPlain(const Bill& bill, const Category* category) {
        const bool spend = bill.isAllSpend();
        if (!spend && !bill.isAllIncome()) return false;
        if (const auto& extra = bill.extra) {
            if (extra->isHasFlag(BillExtra::FLAG_NOT_COUNT)) return false;
            if (extra->transfee && *extra->transfee != 0) return false;
            if (extra->curr && extra->curr->bs) return false;
            if (spend && extra->getTotalRefundMoney() > 0) return false;
        }
        const Cents amount(bill.money);
        ++_digest.count;
        if (spend) _spendRange.addPlain(amount);
        CentSum RowSums::*rowSide = spend ? &RowSums::spend : &RowSums::income;
        if (_dayRows) _daySums.addPlain(rowSide, amount);
        if (_monthRows) _monthSums.addPlain(rowSide, amount);
        if (bill.money > 0) {
            processCate(bill, category, amount, spend ? _spendSide : _incomeSide);
            addMember(bill, spend ? &RowRun::spend : &RowRun::income, amount);
            addTo(spend ? _totalSpend : _totalIncome, amount);
            ++(spend ? _spendCount : _incomeCount);
        }
        return true;
    }

    void addBill(const Bill& bill, const Category* category) {
        if (addPlain(bill, category)) return;
        const BillStatItem item = BillStatItem::fromBill2(bill, false, _baseCurrency);
        const ItemCents cents(item);
        ++_digest.count;
        if (bill.isAllSpend()) _spendRange.add(item, cents);
        if (_dayRows) _daySums.add(item, cents);
        if (_monthRows) _monthSums.add(item, cents);

        if (bill.isAllSpend()) {
            if (item.spend > 0) {
                processCate(bill, category, cents.spend, _spendSide);
                addMember(bill, &RowRun::spend, cents.spend);
                addTo(_totalSpend, cents.spend);
                ++_spendCount;
            }
            if (item.refundIncome > 0) {
                addTo(_refundIncome, cents.refundIncome);
                ++_incomeCount;
            }
        } else if (bill.isAllIncome()) {
            if (item.income > 0) {
                processCate(bill, category, cents.income, _incomeSide);
                addMember(bill, &RowRun::income, cents.income);
                addTo(_totalIncome, cents.income);
                ++_incomeCount;
            }
        } else if (bill.type == Bill::TYPE_TRANSFER) {
            addTo(_totalTransfer, item.transfer);
        } else if (bill.type == Bill::TYPE_REPAY) {
            addTo(_totalHuankuan, item.huankuan);
        } else if (bill.type == Bill::TYPE_BAOXIAO) {
            if (item.baoxiaoIncome > 0) {
                addMember(bill, &RowRun::baoxiaoIncome, cents.baoxiaoIncome);
                addTo(_totalBaoxiaoIncome, cents.baoxiaoIncome);
            }
            if (item.baoxiaoSpend > 0) {
                processCate(bill, category, cents.baoxiaoSpend, _spendSide);
                addMember(bill, &RowRun::spend, cents.baoxiaoSpend);
                addTo(_totalSpend, cents.baoxiaoSpend);
            }
            addTo(_totalBaoxiao, item.baoxiao);
        }
        // A fee is paid whatever the bill's type (the fee list shows every
        // bill with one), so it counts for every bill, as in the rows.
        if (item.transfee > 0) {
            addMember(bill, &RowRun::transfee, cents.transfee);
            addTo(_totalTransfee, cents.transfee);
        }
        addTo(_totalFlag, item.notCountIncome);
        addTo(_totalFlag, item.notCountSpend);
        addTo(_totalRefund, item.refund);
        addTo(_totalCoupon, item.coupon);
    }

    void processCate(const Bill& bill, const Category* found, const Cents& x, CategorySide& side) {
        if (!found || !found->id) return;
        const qint64 id = *found->id;
        const CategoryPlace* recent = side.recentPlace(id);
        if (!recent) {
            auto it = side.places.constFind(id);
            if (it == side.places.constEnd()) it = side.places.insert(id, placeOf(bill, *found, side));
            recent = &side.remember(id, *it);
        }
        const CategoryPlace& place = *recent;
        if (!place.counted) return;
        if (!place.childOf) {
            addSingleCate(bill, x, side.parents.at(place.row));
            return;
        }
        addSingleCate(bill, x, place.childOf->at(place.row));
        auto& parent = side.parents.at(place.parentRow);
        if (isSpendLike(bill)) {
            addTo(parent.run.spend, x);
            ++parent.run.count;
        } else if (bill.isAllIncome()) {
            addTo(parent.run.income, x);
            ++parent.run.count;
        }
    }

    // The rows of a category met for the first time, made where missing, in
    // the order the bills meet them.
    CategoryPlace placeOf(const Bill& bill, const Category& category, CategorySide& side) const {
        CategoryPlace place;
        const qint64 parentId = category.parentid.value_or(Category::NON_PARENT_ID);
        if (category.level == 2 && parentId > 0) {
            place.counted = true;
            // The map's entries stay where they are as it grows.
            place.childOf = &side.children[parentId];
            place.row = rowOf(*place.childOf, category);
            place.parentRow = side.parents.indexOf(parentId);
            if (place.parentRow < 0) {
                side.parents.add(parentId, newCateRow(readParent(parentId, bill, side.type)));
                place.parentRow = side.parents.size() - 1;
            }
        } else if (category.isParent()) {
            place.counted = true;
            place.row = rowOf(side.parents, category);
        }
        return place;
    }

    static qsizetype rowOf(RowTable<qint64, CategoryStat>& table, const Category& category) {
        qsizetype row = table.indexOf(*category.id);
        if (row < 0) {
            table.add(*category.id, newCateRow(category));
            row = table.size() - 1;
        }
        return row;
    }

    static void addSingleCate(const Bill& bill, const Cents& x, RowTable<qint64, CategoryStat>::Entry& row) {
        if (isSpendLike(bill)) {
            addTo(row.run.spend, x);
        } else if (bill.isAllIncome()) {
            addTo(row.run.income, x);
        }
        if (x.amount() != 0) {
            // Added as CategoryStat::addSelfValue adds, even an amount of 0.
            if (row.row.category->isParent()) row.run.self.add(x);
            ++row.run.count;
        }
    }

    static CategoryStat newCateRow(const Category& category) {
        CategoryStat row;
        row.category = category;
        return row;
    }

    // The parent category from the database; a placeholder named by its id
    // when it is gone, typed by the side it is counted on.
    Category readParent(qint64 parentId, const Bill& bill, qint64 sideType) const {
        if (auto found = _categories.findById(Json(parentId))) return *found;
        Category placeholder(QString::number(parentId), sideType);
        placeholder.id = parentId;
        placeholder.parentid = Category::NON_PARENT_ID;
        placeholder.level = 1;
        placeholder.bookId = bill.bookId;
        return placeholder;
    }

    // One contribution of a bill to one sum of its member's row.
    void addMember(const Bill& bill, CentSum RowRun::*sum, const Cents& amount) {
        auto& entry = memberOf(bill.userid);
        MemberStat& row = entry.row;
        // The name of the member's last bill is the row's. Bills read in one
        // go share their texts, so a name is mostly the one the row holds.
        if (bill.userName) {
            setName(row.name, *bill.userName);
        } else if (_userName && bill.userid == _userId) {
            setName(row.name, *_userName);
        } else {
            setName(row.name, _placeholderName);
        }
        RowRun& run = entry.run;
        addTo(run.*sum, amount);
        ++run.count;
    }

    static void setName(QString& name, const QString& to) {
        if (name.constData() != to.constData() || name.isNull() != to.isNull()) name = to;
    }

    // The member's row; most bills are of the member of the bill before, so
    // that one is compared first (the rows share the user's text, so mostly
    // by address).
    RowTable<QString, MemberStat>::Entry& memberOf(const QString& userId) {
        if (_lastMember >= 0 && (userId.constData() == _lastMemberId.constData() || userId == _lastMemberId))
            return _members.at(_lastMember);
        _lastMember = _members.indexOf(userId);
        if (_lastMember < 0) {
            MemberStat fresh;
            fresh.userid = userId;
            fresh.name = QString();
            _members.add(userId, fresh);
            _lastMember = _members.indexOf(userId);
        }
        _lastMemberId = userId;
        return _members.at(_lastMember);
    }

    void fillDayAverages(TimeRangeStatistics& s) const {
        const qint64 last = std::min(date_utils::getEndOfDay(Clock::nowSec()), _end);
        qint64 days = calendarDays(_start, last);
        if (_openStart) {
            // A period without a start would otherwise count every day since
            // 1970; it runs from the first bill's day instead, through today,
            // both included as a month counts them (a first bill today is
            // one day; nothing without bills).
            days = _firstBillTime ? std::max<qint64>(1, calendarDays(*_firstBillTime, last)) : 0;
        }
        if (days <= 0) {
            s.dayaveragespend = 0.0;
            s.dayaverageincome = 0.0;
            return;
        }
        const double spend = Decimal::add(_totalSpend, _totalTransfee);
        const double income = Decimal::add(Decimal::add(_totalIncome, _totalBaoxiaoIncome), _refundIncome);
        s.dayaveragespend = Decimal::div(spend, double(days));
        s.dayaverageincome = Decimal::div(income, double(days));
    }

    void fillMonthAverages(TimeRangeStatistics& s) {
        const qint64 m = _months.size();
        MonthStat average;
        average.title = QStringLiteral("平均");
        average.isaverage = true;
        average.count = (_incomeCount + _spendCount) / m;
        average.spend = Decimal::div(_totalSpend, double(m));
        average.income = Decimal::div(_totalIncome, double(m));
        average.transfee = Decimal::div(_totalTransfee, double(m));
        average.baoxiaoincome = Decimal::div(_totalBaoxiaoIncome, double(m));
        QList<MonthStat> rows = _months;
        rows.append(average);
        s.monthbills = rows;
        s.monthaveragespend = Decimal::div(Decimal::add(_totalSpend, _totalTransfee), double(m));
    }

    // The parent rows, each with its children's rows when it has any.
    static QList<CategoryStat> outputCategories(const CategorySide& side) {
        QList<CategoryStat> rows = side.parents.rows();
        for (CategoryStat& row : rows) {
            const auto it = side.children.find(*row.category->id);
            if (it != side.children.end()) row.sublist = it->second.rows();
        }
        return rows;
    }

    const CategoryDao _categories;
    QHash<qint64, std::optional<Category>> _categoryCache;
    StatLocalDay _local;
    std::optional<QDate> _previous;
    BillDigest _digest;
    SpendRange _spendRange;
    QString _userId;
    std::optional<QString> _userName;
    const QString _placeholderName = QStringLiteral("NAME");
    // Read once: looking the setting up costs more than a bill's sums.
    QString _baseCurrency;
    qint64 _start = 0;
    qint64 _end = 0;
    bool _yearMode = false;
    bool _openStart = false;
    std::optional<qint64> _firstBillTime;
    bool _dayRows = false;
    bool _monthRows = false;

    std::optional<DayStat> _day;
    RowSums _daySums;
    QList<DayStat> _days;
    std::optional<MonthStat> _month;
    RowSums _monthSums;
    QList<MonthStat> _months;

    CategorySide _spendSide;
    CategorySide _incomeSide;
    RowTable<QString, MemberStat> _members;
    qsizetype _lastMember = -1;
    QString _lastMemberId;

    CentSum _totalIncome;
    CentSum _totalSpend;
    qint64 _spendCount = 0;
    qint64 _incomeCount = 0;
    CentSum _totalTransfer;
    CentSum _totalHuankuan;
    CentSum _totalTransfee;
    CentSum _totalBaoxiao;
    CentSum _totalBaoxiaoIncome;
    CentSum _refundIncome;
    CentSum _totalCoupon;
    CentSum _totalRefund;
    CentSum _totalFlag;
};

template <typename T>
const T* pick(const std::vector<const BaseFilter*>& filters) {
    for (const BaseFilter* f : filters) {
        if (const auto* t = dynamic_cast<const T*>(f)) return t;
    }
    return nullptr;
}


// One statistics computation over the database, a number of bills at a
// time. The figures read a few fields of many bills: only those are read,
// one bill at a time, into sums; no list of the bills is made.
class StatJobState {
public:
    StatJobState(const DateFilter& date, const BookFilter& books, const BookMemberFilter* members)
        : _date(date), _books(books), _userId(AccountManager::userId()) {
        if (members && !members->members.empty()) {
            _keep = [ids = members->asSet()](const Bill& bill) {
                if (ids.contains(bill.userid)) return true;
                qDebug().noquote() << "--------跳过其他用户的账单";
                return false;
            };
        }
    }

    bool step(qint64 bills, TimeRangeStatistics& out) {
        const BillDao dao;
        if (!_run) {
            _run.emplace(_date, _books);
            _cursor = dao.openStatBills(_userId, _books, _date, _books.getBookConfig(), _keep);
            if (!_cursor) return readWhole(dao, out);
        }
        StatRun& run = *_run;
        switch (_cursor->read(bills, [&run](const Bill& bill) { run.add(bill, run.categoryOf(bill)); })) {
        case BillDao::StatBillCursor::Step::More: return false;
        case BillDao::StatBillCursor::Step::Done:
            _cursor.reset();
            out = run.finish();
            return true;
        case BillDao::StatBillCursor::Step::Failed: break;
        }
        return readWhole(dao, out);
    }

private:
    // A row that must be read whole: the list road, which reads it so.
    bool readWhole(const BillDao& dao, TimeRangeStatistics& out) {
        _cursor.reset();
        QList<Bill> bills = dao.listForStat(_userId, _books, _date, _books.getBookConfig(), _keep);
        // The books' lists come one after another; the walk needs one
        // timeline so that a day or month of two books makes one row.
        if (_books.books.size() > 1) Bill::sortByTime(bills);
        out = LocalStatHelper().processStat(_date, _books, bills);
        out.billlist.clear();
        return true;
    }

    const DateFilter _date;
    const BookFilter _books;
    const QString _userId;
    BillDao::BillPredicate _keep;
    std::optional<StatRun> _run;
    std::unique_ptr<BillDao::StatBillCursor> _cursor;
};

}  // namespace

LocalStatJob::LocalStatJob(const std::vector<const BaseFilter*>& filters) {
    const auto* date = pick<DateFilter>(filters);
    const auto* books = pick<BookFilter>(filters);
    if (!date || !books || books->books.empty()) {
        _done = true;
        return;
    }
    auto state = std::make_shared<StatJobState>(*date, *books, pick<BookMemberFilter>(filters));
    _step = [state](qint64 bills, TimeRangeStatistics& out) { return state->step(bills, out); };
}

bool LocalStatJob::step(qint64 bills) {
    if (!_done && _step(bills, _result)) {
        _done = true;
        _step = nullptr;  // closes the statements
    }
    return _done;
}

TimeRangeStatistics LocalStatHelper::stat(const std::vector<const BaseFilter*>& filters) const {
    LocalStatJob job(filters);
    while (!job.step(std::numeric_limits<qint64>::max())) {
    }
    return job.result();
}

TimeRangeStatistics LocalStatHelper::processStat(const DateFilter& date, const BookFilter& books,
                                                 const QList<Bill>& bills) const {
    return StatRun(date, books).run(bills);
}
