#pragma once

#include "bean/Bill.h"
#include "bean/RangeBillList.h"
#include "utils/VNotifier.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// The weekly card of the home list: seven bars of one week of spending,
// income or balance of the current book, chosen per book by a type code.
namespace weekly_entry {

// Type codes: 1 this week's spending, 2 the last 7 days' spending, 12 and 22
// income, 13 and 23 balance, -1 hidden.
constexpr int kHidden = -1;
bool isSpendCode(int code);
bool isIncomeCode(int code);
bool isBalanceCode(int code);
bool isWeekCode(int code);
bool isLast7Code(int code);
QString titleOf(int code);

// One bar of the chart.
struct DayEntry {
    int index = 0;
    QString type;  // "spend", "income" or "balance"
    double value = 0;
    QString day;   // 周一 ... 周日
    bool operator==(const DayEntry&) const = default;
};

}  // namespace weekly_entry

class WeeklyEntryData {
public:
    int type = weekly_entry::kHidden;
    std::optional<RangeBillListDay> dayList;
    std::vector<weekly_entry::DayEntry> chartData;

    // Takes the bills as they come (oldest first) and builds the bars.
    void refresh(int code, const QList<Bill>& bills);
    // Adds a bill of the card's range to the day list; the bars stay until
    // the card reloads. False for a bill outside the range.
    bool add(const Bill& bill);
    // Replace or drop an equal bill and rebuild the bars; false when the
    // list held no such bill.
    bool update(const Bill& bill);
    bool remove(const Bill& bill);
    bool _inRange(const Bill& bill) const;
};

class WeeklyEntryHelper {
public:
    // The stored code of the book (user key "main_week_entry_" + id), 1 when absent.
    static int showWeeklyEntry(qint64 bookId);
    static void setWeeklyEntry(qint64 bookId, int code);
    // [start, end] of the code's range in local time around `now`: this
    // week Monday 00:00:00 to Sunday 23:59:59, or six days before today to
    // today 23:59:59; any other code gives [now, now].
    static std::pair<QDateTime, QDateTime> getWeeklyDateRange(int code, const QDateTime& now);
    static std::pair<QDateTime, QDateTime> getWeeklyDateRange(int code);
    // The book's bills of the range from the local database; none for -1.
    static std::optional<WeeklyEntryData> loadData(int code, qint64 bookId);
    // One entry per calendar day of the range (seven), also across a
    // daylight-saving change.
    static std::vector<weekly_entry::DayEntry> processData(int code, const RangeBillListDay& dayList);
};

// The card's parameters: the type code and a counter raised to reload.
struct WeeklyEntryStatParams {
    int type = 1;
    int flag = 0;
    bool operator==(const WeeklyEntryStatParams&) const = default;
};

class WeeklyEntryStatNotifier : public VNotifier<WeeklyEntryStatParams> {
public:
    using VNotifier::VNotifier;
    // Same code, flag raised: the data loads again.
    void refresh();
    // A new code (the same code changes nothing).
    void refreshType(int code);
};

// The data of the current parameters: loading, loaded or failed.
class WeeklyEntryDataHolder : public ChangeNotifier {
public:
    enum class State { Loading, Data, Error };
    State state() const { return _state; }
    const std::optional<WeeklyEntryData>& data() const { return _data; }
    std::optional<WeeklyEntryData>& data() { return _data; }
    const QString& error() const { return _error; }
    void load(int code, qint64 bookId);

private:
    State _state = State::Loading;
    std::optional<WeeklyEntryData> _data;
    QString _error;
};

namespace weekly_entry {

// The parameters of the home month: code -1 unless today lies in the
// current book's range of the home month, else the book's stored code; the
// value is replaced (flag 0) whenever the home month changes.
WeeklyEntryStatNotifier& weeklyEntryParamProvider();
// Loads again for every new parameter value, with the current book.
WeeklyEntryDataHolder& weeklyEntryDataProvider();
WeeklyEntryStatParams computeParams();
// Tests: drop both providers (after the home month was forgotten).
void resetForTests();

// Chart figures.
struct ChartBounds {
    double lower = 0;
    double upper = 0;
};
ChartBounds chartBounds(const std::vector<DayEntry>& entries);
// Whether bar labels are shown: spending and income only when the range's
// total is above 0; balance always.
bool showsBarLabels(const WeeklyEntryData& data);
// "Total ¥12.00" under the title; empty where nothing is to be shown.
QString totalLine(const WeeklyEntryData& data);

// The settings sheet's indexes (range 0 none, 1 week, 2 last 7 days; data 0
// spending, 1 income, 2 balance) and back.
std::pair<int, int> sheetIndexesOf(int code);
int codeOfSheet(int rangeIndex, int dataIndex);

}  // namespace weekly_entry
