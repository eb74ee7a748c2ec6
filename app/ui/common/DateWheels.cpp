/*
 * Draws columns of numbers that turn endlessly and joins them into a date picker and a time
 * picker. Mouse wheel, drag, tap and arrow keys all end in one step method, which moves the value
 * and emits a signal; the picker puts the new part into its date and calls its callback. Setting a
 * value or range from code emits nothing, so a picker can correct a wheel without setting off
 * another round.
 */
#include "ui/common/DateWheels.h"

#include "core/Clock.h"
#include "ui/theme/ThemeManager.h"
#include "utils/vibrate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

using picker_logic::WheelPart;

namespace {

// Odd, so that one row lies exactly in the middle; it holds the selected value.
constexpr int kVisibleRows = 5;

// With five rows the band starts two row heights down, behind the middle row. The picker paints it
// on itself, and the wheels, being children, draw their numbers over it.
void paintBand(QWidget* w) {
    QPainter p(w);
    const int y = (w->height() - NumberWheel::kRowHeight) / 2;
    p.fillRect(QRect(0, y, w->width(), NumberWheel::kRowHeight), theme().canvasColor);
}

}  // namespace

NumberWheel::NumberWheel(int minValue, int maxValue, int value, int width, QWidget* parent)
    : QWidget(parent), _min(minValue), _max(maxValue), _value(qBound(minValue, value, maxValue)) {
    setObjectName(QStringLiteral("numberWheel"));
    setFixedSize(width, kRowHeight * kVisibleRows);
    setFocusPolicy(Qt::WheelFocus);
    setCursor(Qt::SizeVerCursor);
}

// A value outside the new range moves to the nearest end without a signal: 31 becomes 30 when the
// range shrinks to 1 to 30.
void NumberWheel::setRange(int minValue, int maxValue) {
    _min = minValue;
    _max = maxValue;
    _value = qBound(_min, _value, _max);
    update();
}

void NumberWheel::setValue(int value) {
    _value = qBound(_min, value, _max);
    update();
}

void NumberWheel::setAlignment(Qt::Alignment alignment, int margin) {
    _alignment = alignment;
    _margin = margin;
    update();
}

// Pads with zeros to the digits of the largest value: with a maximum of 59, 5 reads 05.
QString NumberWheel::label(int value) const {
    const int width = int(QString::number(_max).size());
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The remainder of a negative number is negative in C++, hence the added span. In 1 to 12, 0 gives
// -1, then 11, and so 12; 13 gives 1.
int NumberWheel::_wrap(int v) const {
    const int span = _max - _min + 1;
    return _min + (((v - _min) % span) + span) % span;
}

void NumberWheel::step(int rows) {
    if (rows == 0) return;
    const int next = _wrap(_value + rows);
    // A full turn or a range of one value changes nothing, so there is no vibration and no signal.
    if (next == _value) return;
    _value = next;
    vibrate::vibrate_click();
    update();
    emit valueChanged(_value);
}

void NumberWheel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont f = font();
    f.setPixelSize(20);
    p.setFont(f);
    const ThemeData& t = theme();
    const int middle = kVisibleRows / 2;
    for (int i = 0; i < kVisibleRows; ++i) {
        // Neighbours wrap as well: around hour 0 the rows read 22, 23, 0, 1, 2.
        const int v = _wrap(_value + i - middle);
        const QRect row(_margin, i * kRowHeight, width() - 2 * _margin, kRowHeight);
        p.setPen(i == middle ? t.bodyLarge.color.value_or(Qt::black) : t.hintColor);
        p.drawText(row, int(_alignment | Qt::AlignVCenter), label(v));
    }
}

void NumberWheel::wheelEvent(QWheelEvent* e) {
    // One wheel notch is 120. Finer devices send less, so the rest is carried over: three deltas
    // of 50 give one row and leave 30.
    _wheelRemainder += e->angleDelta().y();
    const int rows = _wheelRemainder / 120;
    _wheelRemainder %= 120;
    // Scrolling down brings the next (larger) number into the middle.
    step(-rows);
    e->accept();
}

void NumberWheel::mousePressEvent(QMouseEvent* e) {
    _pressY = int(e->position().y());
    _dragRows = 0;
    _dragged = false;
    e->accept();
}

void NumberWheel::mouseMoveEvent(QMouseEvent* e) {
    // Rows are counted from the press point, and only the difference to those already applied is
    // stepped. Dragging up raises the value.
    const int rows = (_pressY - int(e->position().y())) / kRowHeight;
    if (rows != _dragRows) {
        _dragged = true;
        step(rows - _dragRows);
        _dragRows = rows;
    }
}

void NumberWheel::mouseReleaseEvent(QMouseEvent* e) {
    // Without a drag this is a tap, which brings the tapped row to the middle: the top row steps
    // by -2, the middle one by 0.
    if (!_dragged) step(int(e->position().y()) / kRowHeight - kVisibleRows / 2);
    e->accept();
}

void NumberWheel::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Up) {
        step(-1);
    } else if (e->key() == Qt::Key_Down) {
        step(1);
    } else {
        QWidget::keyPressEvent(e);
    }
}

CustomDatePicker::CustomDatePicker(const QDateTime& initialDate, std::function<void(const QDateTime&)> onChanged,
                                   QWidget* parent)
    : QWidget(parent), _date(initialDate), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("datePickerWheels"));
    setFixedHeight(NumberWheel::kRowHeight * kVisibleRows);
    const int thisYear = Clock::now().date().year();
    auto make = [this, thisYear](WheelPart part, int value) {
        // The day wheel's range depends on the month of _date, so the initial date must be set
        // before the wheels are made.
        const auto [lo, hi] = picker_logic::wheelRange(_date, part, thisYear);
        auto* wheel = new NumberWheel(lo, hi, value, 100, this);
        connect(wheel, &NumberWheel::valueChanged, this, [this, part](int v) { _changed(part, v); });
        return wheel;
    };
    _year = make(WheelPart::Year, _date.date().year());
    _year->setObjectName(QStringLiteral("yearWheel"));
    _month = make(WheelPart::Month, _date.date().month());
    _month->setObjectName(QStringLiteral("monthWheel"));
    _day = make(WheelPart::Day, _date.date().day());
    _day->setObjectName(QStringLiteral("dayWheel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(_year);
    row->addWidget(_month);
    row->addWidget(_day);
    row->addStretch(1);
}

NumberWheel* CustomDatePicker::wheel(WheelPart part) const {
    switch (part) {
        case WheelPart::Year:
            return _year;
        case WheelPart::Month:
            return _month;
        case WheelPart::Day:
            return _day;
        default:
            return nullptr;
    }
}

void CustomDatePicker::_changed(WheelPart part, int value) {
    _date = picker_logic::withPart(_date, part, value);
    // The day wheel follows the month shown.
    const auto [lo, hi] = picker_logic::wheelRange(_date, WheelPart::Day, Clock::now().date().year());
    // The range goes first because setValue clamps to it. The day is read back from _date, so
    // wheel and date agree before the callback runs.
    _day->setRange(lo, hi);
    _day->setValue(_date.date().day());
    update();
    _callback();
}

void CustomDatePicker::_callback() {
    if (_onChanged) _onChanged(_date);
}

void CustomDatePicker::paintEvent(QPaintEvent*) { paintBand(this); }

CustomTimePicker::CustomTimePicker(const QDateTime& initialDate, std::function<void(const QDateTime&)> onChanged,
                                   QWidget* parent)
    : QWidget(parent), _date(initialDate), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("timePickerWheels"));
    setFixedHeight(NumberWheel::kRowHeight * kVisibleRows);
    _hour = new NumberWheel(0, 23, _date.time().hour(), 120, this);
    _hour->setObjectName(QStringLiteral("hourWheel"));
    // Hours lean right and minutes left, each 24 from the shared edge, so the two numbers stand
    // close together.
    _hour->setAlignment(Qt::AlignRight, 24);
    _minute = new NumberWheel(0, 59, _date.time().minute(), 120, this);
    _minute->setObjectName(QStringLiteral("minuteWheel"));
    _minute->setAlignment(Qt::AlignLeft, 24);
    auto changed = [this](WheelPart part, int v) {
        _date = picker_logic::withPart(_date, part, v);
        if (_onChanged) _onChanged(_date);
    };
    // Each connection holds its own copy of the handler, which therefore outlives the constructor.
    connect(_hour, &NumberWheel::valueChanged, this, [changed](int v) { changed(WheelPart::Hour, v); });
    connect(_minute, &NumberWheel::valueChanged, this, [changed](int v) { changed(WheelPart::Minute, v); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    row->addWidget(_hour);
    row->addWidget(_minute);
    row->addStretch(1);
}

NumberWheel* CustomTimePicker::wheel(WheelPart part) const {
    if (part == WheelPart::Hour) return _hour;
    if (part == WheelPart::Minute) return _minute;
    return nullptr;
}

void CustomTimePicker::paintEvent(QPaintEvent*) { paintBand(this); }
