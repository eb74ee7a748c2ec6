#pragma once

#include "ui/common/picker_logic.h"

#include <QDateTime>
#include <QWidget>
#include <functional>

// A vertical number wheel: five visible rows of 42 px, the chosen one in
// the middle, numbers padded with "0" to the width of the largest, looping
// endlessly. Wheel steps, drags, clicks on a row and the arrow keys move it.
class NumberWheel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 42;

    NumberWheel(int minValue, int maxValue, int value, int width, QWidget* parent = nullptr);

    int value() const { return _value; }
    int minValue() const { return _min; }
    int maxValue() const { return _max; }
    // Changes the range; the value is kept inside it.
    void setRange(int minValue, int maxValue);
    void setValue(int value);
    // The text of a value: the number padded to the width of the maximum.
    QString label(int value) const;
    // Moves by the number of rows (positive: to larger values), looping.
    void step(int rows);
    void setAlignment(Qt::Alignment alignment, int margin);

signals:
    // A user move chose another value.
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    int _wrap(int v) const;

    int _min, _max, _value;
    Qt::Alignment _alignment = Qt::AlignCenter;
    int _margin = 0;
    int _pressY = 0;
    int _dragRows = 0;
    bool _dragged = false;
    int _wheelRemainder = 0;
};

// Year, month and day wheels side by side (100 px each) on a 42 px band that
// marks the chosen row; 210 px high. Every move hands the whole date-time
// to onChanged. The start value is read once.
class CustomDatePicker : public QWidget {
    Q_OBJECT
public:
    CustomDatePicker(const QDateTime& initialDate, std::function<void(const QDateTime&)> onChanged,
                     QWidget* parent = nullptr);
    const QDateTime& date() const { return _date; }
    NumberWheel* wheel(picker_logic::WheelPart part) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void _changed(picker_logic::WheelPart part, int value);
    void _callback();

    QDateTime _date;
    std::function<void(const QDateTime&)> _onChanged;
    NumberWheel* _year;
    NumberWheel* _month;
    NumberWheel* _day;
};

// Hour and minute wheels (120 px each) in the two halves, facing each other.
class CustomTimePicker : public QWidget {
    Q_OBJECT
public:
    CustomTimePicker(const QDateTime& initialDate, std::function<void(const QDateTime&)> onChanged,
                     QWidget* parent = nullptr);
    const QDateTime& date() const { return _date; }
    NumberWheel* wheel(picker_logic::WheelPart part) const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QDateTime _date;
    std::function<void(const QDateTime&)> _onChanged;
    NumberWheel* _hour;
    NumberWheel* _minute;
};

// The wheel choosers every platform uses.
class CompatDatePicker : public CustomDatePicker {
    Q_OBJECT
public:
    using CustomDatePicker::CustomDatePicker;
};
class CompatTimePicker : public CustomTimePicker {
    Q_OBJECT
public:
    using CustomTimePicker::CustomTimePicker;
};
