#pragma once

#include "bean/filter/DateFilter.h"
#include "ui/common/picker_logic.h"
#include "utils/DeviceUtils.h"

#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class OverlayRoute;
class QCalendarWidget;
class QLabel;
class QStackedWidget;
class SwitchButton;
class CompatTimePicker;

struct DatePickerOptions {
    std::optional<QDateTime> initialDate;  // default: now
    bool enableTime = false;
    bool showQuickItems = false;
    std::function<void(const QDateTime&)> onConfirm;
    std::function<void()> onCancel;
    std::optional<QDateTime> minDate;  // default: 1 January 2000
    std::optional<QDateTime> maxDate;  // default: 31 December of next year
    // Desktops choose the time in a dialog; phones switch to the time wheel.
    bool isPC = DeviceUtils::isPCDevice();
};

// The content of the date sheet: Cancel, title and Confirm over a month
// calendar, optional chips for today, yesterday and the day before, and,
// with enableTime, the way on to the time of day. It never closes its
// container: the caller does, from its callbacks. Without enableTime one
// tap on a day confirms.
class DatePickerWidget : public QWidget {
    Q_OBJECT
public:
    enum class Mode { date, time };

    explicit DatePickerWidget(DatePickerOptions options, QWidget* parent = nullptr);

    const QDateTime& currentValue() const { return _currentValue; }
    const QDateTime& minDate() const { return _minDate; }
    const QDateTime& maxDate() const { return _maxDate; }
    Mode mode() const { return _mode; }
    QCalendarWidget* calendar() const { return _calendar; }
    // The open time dialog on desktops, if any.
    OverlayRoute* timeDialog() const { return _timeDialog; }

private:
    void _onChooseDate(const QDate& day);
    void _toggleMode();
    void _switch2Time();
    void _onTimeChanged(int hour, int minute);
    void _onConfirm();
    void _onCancel();
    QWidget* _buildQuickItem(const QString& text, bool highlighted, std::function<void()> onTap, const char* name);
    void _rebuild();
    void _styleCalendar();

    DatePickerOptions _o;
    QDateTime _minDate, _maxDate, _currentValue;
    Mode _mode = Mode::date;
    QLabel* _title = nullptr;
    QStackedWidget* _body = nullptr;
    QCalendarWidget* _calendar = nullptr;
    CompatTimePicker* _timeWheel = nullptr;
    QWidget* _chips = nullptr;
    OverlayRoute* _timeDialog = nullptr;
};

// The desktop's time dialog: hour and minute wheels with Cancel and
// Confirm. Confirm closes it and answers the time; Cancel or a click
// outside closes it without an answer.
OverlayRoute* showTimePickerDialog(QWidget* context, const QTime& initial, std::function<void(const QTime&)> onPicked);
// The same with the date wheels: what date_utils::showCupertinoDatePicker
// shows once installDatePickerHook() ran (start-up).
OverlayRoute* showDateWheelDialog(QWidget* context, const QDateTime& initial,
                                  std::function<void(const QDateTime&)> onPicked);
void installDatePickerHook();

// The month/year switch over a date filter; it answers a new filter and
// never changes the given one.
class DatePickerTitleWidget : public QWidget {
    Q_OBJECT
public:
    DatePickerTitleWidget(const DateFilter& dateFilter, std::function<void(const DateFilter&)> onChanged,
                          QWidget* parent = nullptr);
    SwitchButton* segments() const { return _segments; }

private:
    DateFilter _filter;
    SwitchButton* _segments;
};

// A text with a stroke through it, one per line for up to two lines.
class LineThrough : public QWidget {
    Q_OBJECT
public:
    LineThrough(const QColor& color, const QString& text, qreal lineWidth = 1.5, QWidget* parent = nullptr);

    // The stroke lengths for a width: (full, 0) on one line, else the
    // fitting beginning and the rest.
    static std::pair<qreal, qreal> lineWidthPair(const QString& text, const QFont& font, qreal maxWidth);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor _color;
    QString _text;
    qreal _lineWidth;
};
