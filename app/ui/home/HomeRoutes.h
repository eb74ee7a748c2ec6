#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class BasePage;

// What a home month list offers the arrangement that holds it: the user's
// refresh (the bar's refresh button), whether it shows no bills (the
// floating add button) and scrolling back to the top (a tap on the bar).
class IHomeListState {
public:
    virtual ~IHomeListState() = default;
    virtual QCoro::Task<> refreshByUser() = 0;
    virtual bool isEmpty() const = 0;
    virtual void scrollToTop() = 0;
    // The day chosen in the list's calendar card; 0 when none is chosen.
    virtual int selectedDay() const { return 0; }
};

// The screens and home parts the home shell opens or embeds, as factories
// filled in by their own folders. Each starts as a stand-in
// (PlaceholderPage, or a small stand-in control), so the shell runs before
// those screens exist; replacing a factory is all it takes to plug one in.
struct HomeRoutes {
    // Pages (pushed with gotoPage, or shown in the right pane).
    std::function<BasePage*(int year, int month)> statPage;      // year and month 0: all time
    std::function<BasePage*(int year, int month)> calendarHub;
    std::function<BasePage*(int year, int month)> budgetManage;  // month below 1: the whole year
    std::function<BasePage*(int mode)> bookList;                 // 1 normal books, 0 hidden ones
    std::function<BasePage*(int tab)> bxManage;                  // 0 not yet reimbursed
    std::function<BasePage*(int tab)> repeatTaskTab;             // 0 installments
    std::function<BasePage*()> search;
    std::function<BasePage*()> login;
    std::function<BasePage*()> accountInfo;
    std::function<BasePage*()> assetList;
    std::function<BasePage*()> hideAssetList;
    std::function<BasePage*()> cardManage;
    std::function<BasePage*()> settings;
    std::function<BasePage*(const QString& title)> feedback;
    // Opens the bill entry: type 0 spending, 1 income; an optional preset time.
    std::function<void(QWidget* from, int initType, std::optional<QDateTime> billTime)> openBillEditor;
    // Opens the asset-type chooser and, for a chosen type, the asset form.
    std::function<void(QWidget* from)> chooseAssetAddType;

    // Parts of the home arrangements. A part that implements IHomeListState
    // is asked for refreshes, emptiness and scrolling.
    std::function<QWidget*(QWidget* parent)> monthBillListForMobile;
    std::function<QWidget*(QWidget* parent)> monthBillListForPC;
    std::function<QWidget*(QWidget* parent)> dashboard;
    std::function<QWidget*(QWidget* parent)> loginTips;
    std::function<QWidget*(QWidget* parent)> bookEntryForPC;
    // The month chooser of a bar title: shows (year, month), calls back with a choice.
    std::function<QWidget*(QWidget* parent, int year, int month, bool rangeEntry,
                           std::function<void(int year, int month)> onChosen)>
        monthChooser;
    // The phone's bottom tab bar: current tab 0 (bills) or 2 (assets).
    std::function<QWidget*(QWidget* parent, int current, std::function<void(int tab)> onTab)> tabBar;

    // Stands in for the desktop home's month presenter when set (tests).
    std::function<QCoro::Task<>(bool force, bool isInitRefresh)> refreshDesktopMonth;

    static HomeRoutes& instance();
    // Every factory as a stand-in; tests reset to this.
    static HomeRoutes defaults();
};

// The home month every home list shows, as (year, month).
std::pair<int, int> homeYearMonth();

class HomeFab;

// The calendar and statistics buttons of the home bars: they open their
// screen for the home month.
QWidget* homeCalendarAction(QWidget* from);
QWidget* homeStatsAction(QWidget* from);

// The floating add button: a click tap, then the bill entry on a spending
// bill, with the preset time when one is given.
HomeFab* buildAddBillFab(QWidget* parent, std::function<std::optional<QDateTime>()> presetTime = {});

// A home part that shows the month (its bills, its figures), or an empty
// stand-in while the ledger cannot be used: an unusable ledger has no month
// to show, and an empty one would pass for a month without bills.
QWidget* monthPartOfLedger(QWidget* parent, const std::function<QWidget*(QWidget* parent)>& make);
