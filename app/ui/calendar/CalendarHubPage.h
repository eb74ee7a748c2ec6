#pragma once

#include "bean/RangeBillList.h"
#include "ui/base/BasePage.h"
#include "ui/calendar/CalendarHubContract.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <memory>

class BillListView;
class CalendarHubPresenterImpl;
class MonthCalendar;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class VLRefreshButtonBase;

// One month of the current book as a calendar: every day with its spending
// and income, the month's totals under the grid, and the chosen day's bills
// under those.
class CalendarHubPage : public BasePage, public CalenderHubView {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 250;
    static inline const QString kGuideKey = QStringLiteral("calendar_slide_guide");

    // A year or month of 0 or less is "not given": the page opens on today.
    CalendarHubPage(int year, int month, std::shared_ptr<CalendarRemote> remote = CalendarRemote::billApi(),
                    QWidget* parent = nullptr);
    ~CalendarHubPage() override;

    void onGetData(int year, int month, const RangeBillListDay& days,
                   const std::optional<QList<Bill>>& dayBills) override;
    void onGetBillsOfDay(int year, int month, int day, const QList<Bill>& bills) override;
    void onLoadFailed(int year, int month) override;

    static QString getSchemaKey(int year, int month, int day);

    // The bill entry the add button opens, preset to the chosen date
    // (installed by the bill entry screens).
    using AddBillOpener = std::function<void(QWidget* context, const QDateTime& billTime)>;
    static void setAddBillOpener(AddBillOpener opener);

    // The screen's state, for the tests.
    bool isReady() const { return _ready; }
    const QDateTime& selectedDate() const { return _selected; }
    const RangeBillListDay& monthList() const { return _monthList; }
    const QList<Bill>& dayBills() const { return _dayBills; }
    const BillGroupDay* groupOf(const QDate& day) const;
    bool isGuideSeen() const { return _guideSeen; }
    MonthCalendar* calendar() const { return _calendar; }
    VLRefreshButtonBase* refreshButton() const { return _refresh; }
    QAbstractButton* todayButton() const { return _today; }
    QLabel* monthTitle() const { return _title; }

    // The user's actions.
    void tapDay(const QDate& day);
    void stepMonth(int delta);
    void chooseMonth(int year, int month);
    void backToToday();
    void autoRefresh(bool force);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _start();
    QWidget* _buildContent();
    QWidget* _buildCalenderView(QWidget* parent);
    QWidget* _buildSummaryView(QWidget* parent);
    void _onMonthShown(const QDate& reported);
    // A new month on the given date: the guide goes, the month empties and loads.
    void _showMonth(const QDateTime& selected);
    void _processBillList(const std::optional<QList<Bill>>& bills);
    void _hideSlideGuide();
    void _calculateViewHeight();
    void _syncCalendar();
    void _rebuild();
    void _openMonthSheet();
    void _placeAddButton();

    int _year, _month;
    std::shared_ptr<CalendarRemote> _remote;
    bool _ready = false;
    QDateTime _selected;
    RangeBillListDay _monthList;
    QHash<QString, int> _dayIndex;
    QList<Bill> _dayBills;
    std::unique_ptr<CalendarHubPresenterImpl> _presenter;
    bool _guideSeen = false;
    bool _syncing = false;

    QStackedLayout* _stack = nullptr;
    QScrollArea* _scroll = nullptr;
    MonthCalendar* _calendar = nullptr;
    QLabel* _title = nullptr;
    QLabel* _guide = nullptr;
    QLabel* _income = nullptr;
    QLabel* _spend = nullptr;
    QLabel* _balance = nullptr;
    QWidget* _dayList = nullptr;
    QVBoxLayout* _dayLayout = nullptr;
    QWidget* _dayHeader = nullptr;
    QLabel* _dayTitle = nullptr;
    BillListView* _dayRows = nullptr;
    VLRefreshButtonBase* _refresh = nullptr;
    QAbstractButton* _today = nullptr;
    QAbstractButton* _add = nullptr;
};
