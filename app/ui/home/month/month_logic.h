#pragma once

#include "bean/Bill.h"
#include "bean/BookConfig.h"
#include "bean/MonthBillList.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class Book;
class DateFilter;

// The decisions of the home month lists and their small controls, apart
// from any widget.
namespace home_month {

// Rows above the bills of the phone list.
enum HeadItem {
    kLoginHint = 17,
    kHeader = 18,
    kBudget = 19,
    kBaoXiao = 20,
    kEmptyMonth = 21,
    kWelcome = 22,
    kWeekly = 23,
};
// Logged out with an empty month: only the welcome card. Otherwise header,
// the login hint when logged out, budget, weekly, reimbursement when the
// month has reimbursable spending, and the placeholder of an empty month.
std::vector<int> headItems(bool loggedIn, bool monthEmpty, double reimbursable);

// Whether the bill's time lies in the home month's range of the book
// (a custom month start gives the book month), both ends included.
bool inMonth(const Bill& bill, const DateFilter& month, const std::optional<BookConfig>& config);

// A new bill from a tap on a day header: the group's time plus 2 seconds.
qint64 newBillTimeOfGroup(qint64 groupTime);

// The month chooser's title: the builder's text, else "2024-03".
QString monthChooserTitle(int year, int month, const std::function<std::optional<QString>(int, int)>& titleBuilder = {});
// The month before or after; January back gives December of the year before.
std::pair<int, int> stepMonth(int year, int month, int delta);

// The calendar card's grid, weeks starting on Monday.
struct CalendarGrid {
    int blanks = 0;  // cells before day 1
    int days = 0;
    int cells() const { return blanks + days; }
};
CalendarGrid calendarGrid(int year, int month);
// Width : height of a calendar cell for the window width.
double calendarCellRatio(int windowWidth);
// How the amounts of a calendar grid are written, longest first: with cents
// ("1511.30"), as whole numbers ("1511"), in thousands ("1.5k", "12k") or in
// ten thousands ("0.2w", "12w"). A grid writes all its amounts in one form and one
// unit, so cells never mix "2491" and "4838.10", nor "9.0k" and "1.0w".
enum class AmountForm { Cents, Whole, Thousands, TenThousands };
// The money lines of a calendar cell: "-12.00" spending and "+3.50" income,
// those above 0, without group separators or currency sign.
struct MoneyLine {
    QString text;
    bool isSpend = true;
};
std::vector<MoneyLine> calendarMoneyLines(double spend, double income, AmountForm form = AmountForm::Cents);
// The longest form in which every line of every day (spending, income)
// fits; ten thousands when none does (the cell then elides).
AmountForm calendarAmountForm(const std::vector<std::pair<double, double>>& days,
                              const std::function<bool(const QString&)>& fits);
// The new selection after a tap on a day (tapping the selected day clears it: -1).
int toggledDay(int selected, int tapped);

// "未报销:12.00" or "已报销", then " 报销总额:30.00".
QString baoxiaoText(double total, double notYet);

// The header card's picture: the default cover while logged out, else the
// cover in use or the book's own; whether an address shows a picture.
QString headerCover(bool loggedIn, const std::optional<QString>& coverInUse, const Book& currentBook);
bool showsPicture(const std::optional<QString>& address);
// "收入: 1.00  支出: 2.00" of the month.
QString headerStripText(const MonthBillList& list);
QString headerBalanceText(const MonthBillList& list);

// Pulls on the desktop list run at most once per 2 seconds.
class RefreshGate {
public:
    // True (and the time recorded) when more than 1,999 ms passed since the
    // last accepted pull.
    bool accept(qint64 nowMs);

private:
    qint64 _last = 0;
};

}  // namespace home_month
