#pragma once

#include "bean/filter/DateFilter.h"
#include "ui/common/picker_logic.h"

#include <QAbstractButton>
#include <QDate>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class Book;
class QScrollArea;
class QGridLayout;
class QLabel;

// The rounded cell (pill 36 high) of one year or month in the pickers.
// First rule wins: selected (secondary fill), disabled (dim text, no taps),
// current (secondary outline), plain.
class VLDatePickerItemWidget : public QAbstractButton {
    Q_OBJECT
public:
    VLDatePickerItemWidget(const QString& text, bool isSelected, bool isDisabled, bool isCurrent,
                           std::function<void()> onTap, QWidget* parent = nullptr);
    bool isSelected() const { return _selected; }
    bool isDisabledCell() const { return _disabled; }
    bool isCurrent() const { return _current; }
    void setSelected(bool selected);
    QSize sizeHint() const override { return QSize(64, 36); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _selected, _disabled, _current;
};

using OnDateFilterSelected = std::function<void(const DateFilter&)>;

struct MonthPickerOptions {
    std::optional<QString> fullYearText;
    bool showRangeConfig = false;
    int minYear = 2000;
    std::optional<int> maxYear;  // default: this year + 2
};

// The month sheet: years down the left (newest first, opening at the top),
// the months of the chosen year in a grid on the right, optionally a
// whole-year cell and the entry to the book's custom month start. A month
// or the whole year answers after the sheet was asked to close.
class VLMonthPicker : public QWidget {
    Q_OBJECT
public:
    using Options = MonthPickerOptions;
    VLMonthPicker(int year, int month, OnDateFilterSelected onSelected, Options options = {},
                  QWidget* parent = nullptr);

    // Always the sheet's full height, whatever the scrolling lists measure.
    QSize sizeHint() const override { return QSize(QWidget::sizeHint().width(), maximumHeight()); }
    int selectedYear() const { return _selectedYear; }
    int maxYear() const { return _maxYear; }
    QScrollArea* yearList() const { return _years; }
    // Scrolls only when the sheet is held lower than the picker's height.
    QScrollArea* monthList() const { return _months; }
    // The range entry's text, when it shows.
    std::optional<QString> rangeEntryText() const;

    // Opens the book form for the book (installed by the book screens).
    using BookFormOpener = std::function<void(QWidget* context, const Book& book)>;
    static void setBookFormOpener(BookFormOpener opener);

private:
    void _buildYears();
    void _buildMonths();
    void _onSelected(const DateFilter& filter);
    void _openRangeConfig();

    int _year, _month;
    OnDateFilterSelected _onSelectedCb;
    Options _o;
    int _maxYear;
    int _selectedYear;
    QScrollArea* _years = nullptr;
    QWidget* _yearBox = nullptr;
    QWidget* _monthBox = nullptr;
    QScrollArea* _months = nullptr;
    QLabel* _rangeLabel = nullptr;
};

// The month sheet for the home, calendar and statistics choosers.
VLMonthPicker* buildChooseMonthSheet(int year, int month, OnDateFilterSelected onSelected,
                                     std::optional<QString> fullYearText = std::nullopt, bool showRangeConfig = false);

// A grid of years (3 across, at least 18 cells; the extra ones dimmed and
// untappable). A tap answers the first day of the chosen year in the
// initial date's month.
class VLYearPicker : public QWidget {
    Q_OBJECT
public:
    VLYearPicker(QDate firstDate, QDate lastDate, QDate selectedDate, std::function<void(const QDate&)> onChanged,
                 std::optional<QDate> currentDate = std::nullopt, std::optional<QDate> initialDate = std::nullopt,
                 QWidget* parent = nullptr);
    // A rebuilt picker with another selected date jumps to it.
    void setSelectedDate(QDate selectedDate);
    QScrollArea* grid() const { return _scroll; }
    int scrollOffset() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void _fill();
    void _jump();

    QDate _first, _last, _selected, _current, _initial;
    std::function<void(const QDate&)> _onChanged;
    QScrollArea* _scroll;
    QWidget* _cells;
};

class OverlayRoute;
// Shows the year grid (2000 to this year + 2) in a sheet; a chosen year
// closes the sheet, then calls onChanged.
OverlayRoute* showYearPicker(QWidget* context, std::function<void(const QDate&)> onChanged, QDate selectedDate);

// The arrow beside a period title that steps to the previous or next one;
// without a callback it is a bare icon that takes no taps.
class MonthSwitchArrowButton : public QAbstractButton {
    Q_OBJECT
public:
    MonthSwitchArrowButton(bool isLeft, std::function<void()> onTap = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(48, 36); }
    bool isTappable() const { return _tappable; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _left;
    bool _tappable;
};

// A horizontal strip of year and month chips over the held date filter of
// the category statistics: the selected chip follows the filter; a tap on
// another chip makes its filter the held one (listeners are told).
class MonthSlider : public QWidget {
    Q_OBJECT
public:
    explicit MonthSlider(DateFilter* held, std::optional<QDate> today = std::nullopt, QWidget* parent = nullptr);
    ~MonthSlider() override;

    const std::vector<DateFilter>& chips() const { return _chips; }
    int selectedChip() const;
    QAbstractButton* chipButton(int index) const;

private:
    void _refresh();

    DateFilter* _held;
    std::vector<DateFilter> _chips;
    std::vector<QAbstractButton*> _buttons;
    ChangeNotifier::Listener _listener;
};
