/*
 * Lets the user choose a day and a time of day, either in a panel around a month calendar or in
 * small dialogs of turning wheels, and draws struck-through text. The panel keeps one current
 * value: taps on the calendar, the chips and the time wheel change it, a rebuild brings the title,
 * page and chips in line with it, and confirming hands it to the caller's callback. The wheel
 * dialogs instead hold their value in memory shared by the wheels and the Confirm button, so
 * cancelling simply drops it. Range and day arithmetic is left to picker_logic.
 */
#include "ui/common/DatePickerWidget.h"

#include "core/Clock.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/OverlayHost.h"
#include "ui/common/DateWheels.h"
#include "ui/common/DialogFrame.h"
#include "ui/common/WeekCalendar.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/switches.h"
#include "utils/date_utils.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextCharFormat>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The colour is written into the button's style sheet here, so it stays as it was when the button
// was built. The object name gives style sheets and findChild a handle on it.
QPushButton* headerButton(const QString& text, const QColor& color, QWidget* parent, const char* name) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; border: none; color: %1;"
                                         " font-weight: bold; padding: 12px 16px; font-size: 15px; }")
                              .arg(cssColor(color)));
    return button;
}

// A rounded chip with a label.
class QuickChip : public TapArea {
public:
    // The highlight style is applied after the body style, so that its colour and weight win. The
    // flag is kept as well because paintEvent picks the fill from it.
    QuickChip(const QString& text, bool highlighted, QWidget* parent) : TapArea(parent), _highlighted(highlighted) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(12, 6, 12, 6);
        _label = new QLabel(text, this);
        _label->setObjectName(QStringLiteral("chipLabel"));
        _label->setTextFormat(Qt::PlainText);
        theme().bodyLarge.withSize(14).applyTo(_label);
        if (highlighted) TextStyle{}.withColor(theme().scheme.secondary).withWeight(QFont::Bold).applyTo(_label);
        layout->addWidget(_label);
    }
    bool highlighted() const { return _highlighted; }

protected:
    // A highlighted chip gets the secondary colour at 20 % opacity, so the label in the same
    // colour stays readable on it. Half the height as corner radius makes the ends half circles: a
    // chip 30 high gets a radius of 15.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = theme().canvasColor;
        if (_highlighted) {
            fill = theme().scheme.secondary;
            fill.setAlphaF(0.2);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }

private:
    bool _highlighted;
    QLabel* _label;
};

}  // namespace

DatePickerWidget::DatePickerWidget(DatePickerOptions options, QWidget* parent)
    : QWidget(parent), _o(std::move(options)) {
    setObjectName(QStringLiteral("datePicker"));
    // Settles the defaults and the starting value in one go, before any widget is built, because
    // the calendar's limits and selection below are taken from these three fields.
    const auto start = picker_logic::datePickerStart(_o.initialDate, _o.minDate, _o.maxDate, Clock::now());
    _minDate = start.minDate;
    _maxDate = start.maxDate;
    _currentValue = start.currentValue;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout();
    auto* cancel = headerButton(S::of().common_cancel(), theme().hintColor, this, "pickerCancel");
    connect(cancel, &QPushButton::clicked, this, &DatePickerWidget::_onCancel);
    _title = new QLabel(this);
    _title->setObjectName(QStringLiteral("pickerTitle"));
    _title->setAlignment(Qt::AlignCenter);
    theme().bodyLarge.withSize(18).applyTo(_title);
    auto* confirm = headerButton(S::of().common_confirm(), theme().bodyLarge.color.value_or(Qt::black), this,
                                 "pickerConfirm");
    connect(confirm, &QPushButton::clicked, this, &DatePickerWidget::_onConfirm);
    header->addWidget(cancel);
    header->addWidget(_title, 1);
    header->addWidget(confirm);
    column->addLayout(header);

    _body = new QStackedWidget(this);
    _calendar = new WeekCalendar(Qt::Monday, _body);
    _calendar->setObjectName(QStringLiteral("pickerCalendar"));
    _calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    _calendar->setGridVisible(false);
    // The limits go in before the selection, since QCalendarWidget expects a selected date to lie
    // inside its range. It works with whole days; the time of day lives on in _currentValue alone.
    _calendar->setMinimumDate(_minDate.date());
    _calendar->setMaximumDate(_maxDate.date());
    _calendar->setSelectedDate(_currentValue.date());
    // Under the window's style sheet the calendar would keep the
    // application palette; give it the look's colours.
    QPalette pal = ThemeManager::paletteFor(theme());
    pal.setColor(QPalette::Highlight, theme().scheme.secondary);
    pal.setColor(QPalette::HighlightedText, theme().isDark() ? QColor(Qt::black) : QColor(Qt::white));
    _calendar->setPalette(pal);
    _styleCalendar();
    // The calendar's own size leaves its six weeks no air with the look's
    // larger navigation bar: each week gets a line and a half of room.
    _calendar->ensurePolished();
    // Measured only after polishing, so that the style sheet's font counts. With a font height of
    // 16 each row gets 16 * 3 / 2 = 24, so the seven rows need 168 plus the navigation bar; if no
    // bar is found it counts as 0.
    const int weekRows = 7;  // the weekday names and six weeks
    const auto* navigation = _calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
    _calendar->setMinimumHeight((navigation ? navigation->sizeHint().height() : 0) +
                                weekRows * (_calendar->fontMetrics().height() * 3 / 2));
    // Listens to clicked, which only the user's mouse triggers, and not to selectionChanged:
    // _onChooseDate selects a date itself and would otherwise be called again by its own change.
    connect(_calendar, &QCalendarWidget::clicked, this, &DatePickerWidget::_onChooseDate);
    _body->addWidget(_calendar);
    column->addWidget(_body, 1);

    // Without quick items _chips stays null, and _rebuild then stops after the title and the page.
    // The container is created empty here; its chips are made on every rebuild.
    if (_o.showQuickItems) {
        _chips = new QWidget(this);
        _chips->setObjectName(QStringLiteral("quickItems"));
        column->addWidget(_chips);
    }
    // Air under the last week or the chips, above the window's edge.
    column->addSpacing(_o.showQuickItems ? 24 : 12);
    // Comes last because it fills the title, page and chips, which must all exist by now.
    _rebuild();
}

void DatePickerWidget::_styleCalendar() {
    // The calendar's inner views are polished by the window's style sheet,
    // which would give them the application palette; style them directly.
    const ThemeData& t = theme();
    // Falls back to the surface text colour when the body style carries no colour of its own.
    const QColor main = t.bodyLarge.color.value_or(t.scheme.onSurface);
    const QColor selected = t.isDark() ? QColor(Qt::black) : QColor(Qt::white);
    _calendar->setStyleSheet(
        QStringLiteral("QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; }"
                       "QCalendarWidget QToolButton { color: %2; background: transparent; border: none;"
                       " font-size: 15px; font-weight: bold; padding: 4px 8px; }"
                       "QCalendarWidget QToolButton::menu-indicator { image: none; width: 0px; }"
                       "QCalendarWidget QSpinBox { color: %2; background: %1; }"
                       "QCalendarWidget QAbstractItemView { background: %1; color: %2; outline: 0;"
                       " selection-background-color: %3; selection-color: %4; }"
                       "QCalendarWidget QAbstractItemView:disabled { color: %5; }")
            .arg(cssColor(t.cardColor), cssColor(main), cssColor(t.scheme.secondary), cssColor(selected),
                 cssColor(t.disabledColor)));
    QTextCharFormat days;
    days.setForeground(main);
    // Setting all seven weekdays also replaces the red that QCalendarWidget gives weekend days by
    // default.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d) _calendar->setWeekdayTextFormat(Qt::DayOfWeek(d), days);
    QTextCharFormat header;
    header.setForeground(t.hintColor);
    header.setBackground(t.cardColor);
    _calendar->setHeaderTextFormat(header);
    // The arrow buttons belong to Qt's calendar and can only be reached through their internal
    // object names. If a name is not found, that button merely keeps Qt's own icon.
    for (auto* button : _calendar->findChildren<QToolButton*>()) {
        if (button->objectName() == QLatin1String("qt_calendar_prevmonth")) {
            button->setIcon(kitIcon(KitIconKind::ArrowLeft, 20, main));
        } else if (button->objectName() == QLatin1String("qt_calendar_nextmonth")) {
            button->setIcon(kitIcon(KitIconKind::ArrowRight, 20, main));
        }
    }
}

// The chip becomes a child of _chips, which owns it until the next _rebuild, but it is not in a
// layout yet: the caller adds it to the row.
QWidget* DatePickerWidget::_buildQuickItem(const QString& text, bool highlighted, std::function<void()> onTap,
                                           const char* name) {
    auto* chip = new QuickChip(text, highlighted, _chips);
    chip->setObjectName(QString::fromLatin1(name));
    chip->setOnTap(std::move(onTap));
    return chip;
}

// Brings the title, the visible page and the chips in line with _mode and _currentValue. Handlers
// change those fields first and call this afterwards; it changes neither of them.
void DatePickerWidget::_rebuild() {
    _title->setText(_mode == Mode::time ? S::of().select_time() : S::of().select_date());
    // The wheel page exists only after the first switch to time on a phone, so the calendar is the
    // fallback.
    _body->setCurrentWidget(_mode == Mode::time && _timeWheel ? static_cast<QWidget*>(_timeWheel) : _calendar);
    if (!_chips) return;
    // A widget accepts a new layout only once the old one is gone. Deleting the layout leaves the
    // chips themselves alive, which is why they are removed separately below.
    delete _chips->layout();
    // The tapped chip may be among them: detach now, free later.
    for (auto* child : _chips->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        // Without a parent the old chip no longer turns up among the children of _chips, even
        // though its deletion waits for the event loop.
        child->setParent(nullptr);
        child->deleteLater();
    }
    auto* row = new QHBoxLayout(_chips);
    row->setContentsMargins(16, 8, 16, 0);
    const S s = S::of();
    const bool small = Responsive::isSmallPhone(this);
    const QDateTime now = Clock::now();
    // Each chip brings the stretch in front of it and one more follows the last chip, so the free
    // space is shared evenly however many chips are shown. The day is copied into the tap handler
    // because the handler outlives this call.
    auto addDay = [&](const QString& text, const QDateTime& day, const char* name) {
        row->addStretch(1);
        row->addWidget(_buildQuickItem(text, date_utils::isSameDay2(_currentValue, day),
                                       [this, d = day.date()] { _onChooseDate(d); }, name));
    };
    // Calendar days back, not 24-hour steps: on the days the clocks change
    // 24 hours back is today or the day before yesterday.
    const QDateTime yesterday = now.addDays(-1), dayBefore = now.addDays(-2);
    addDay(small ? s.date_today_short() : s.date_today(), now, "chipToday");
    // Yesterday carries the present time of day, so a limit at midnight of that day still lets the
    // chip appear: at 14:30 on 10 May, yesterday is 9 May 14:30, which is later than a limit of 9
    // May 00:00.
    if (_minDate < yesterday)
        addDay(small ? s.date_yesterday_short() : s.date_yesterday(), yesterday, "chipYesterday");
    if (_minDate < dayBefore)
        addDay(small ? s.date_qiantian_short() : s.date_qiantian(), dayBefore, "chipQiantian");
    if (_o.enableTime) {
        // The chip shows the part that is not on the page: the time while the calendar is open,
        // the date while the time wheel is. It is never highlighted, as it stands for a switch and
        // not for a day.
        const QString label = _mode == Mode::date
                                  ? s.time() + QStringLiteral(" ") + _currentValue.toString(QStringLiteral("HH:mm"))
                                  : s.date() + QStringLiteral(" ") + _currentValue.toString(QStringLiteral("yyyy-MM-dd"));
        row->addStretch(1);
        row->addWidget(_buildQuickItem(label, false, [this] { _toggleMode(); }, "chipMode"));
    }
    row->addStretch(1);
}

// Shared by calendar taps and day chips. The value is worked out from the tapped day, the previous
// value and the lower limit, and the calendar is then set to that result, because a chip does not
// move the calendar's selection by itself.
void DatePickerWidget::_onChooseDate(const QDate& day) {
    _currentValue = picker_logic::chooseDay(day, _currentValue, _minDate);
    _calendar->setSelectedDate(_currentValue.date());
    if (_o.enableTime) {
        // From the calendar this leads on to the time. On a phone the chips stay visible beside
        // the time wheel, and tapping a day there leads back to the calendar.
        _toggleMode();
    } else {
        _rebuild();
        // Confirms after the rebuild, since the callback may close the container that holds this
        // widget.
        _onConfirm();
    }
}

void DatePickerWidget::_toggleMode() {
    if (_mode == Mode::date) {
        _switch2Time();
        return;
    }
    _mode = Mode::date;
    _rebuild();
}

// On a desktop the time is asked in a dialog on top and _mode stays at date, so the calendar
// remains the visible page. Elsewhere the wheel page is created at first use, kept for later
// switches, and _mode becomes time.
void DatePickerWidget::_switch2Time() {
    if (_o.isPC) {
        // The dialog's answer may come after this widget is gone, so the handler holds a guarded
        // pointer and drops the answer in that case.
        QPointer<DatePickerWidget> self(this);
        _timeDialog = showTimePickerDialog(this, _currentValue.time(), [self](const QTime& t) {
            if (!self) return;
            self->_onTimeChanged(t.hour(), t.minute());
            self->_rebuild();
        });
        // Refreshes at once, before the dialog answers, so that the chips already show the newly
        // chosen day.
        _rebuild();
        return;
    }
    if (!_timeWheel) {
        _timeWheel = new CompatTimePicker(_currentValue, [this](const QDateTime& v) {
            // Only hour and minute are taken from the wheel. It was created with the date of the
            // first switch, while the user may have picked another day since; the date therefore
            // comes from _currentValue.
            _onTimeChanged(v.time().hour(), v.time().minute());
        }, _body);
        _timeWheel->setObjectName(QStringLiteral("pickerTimeWheel"));
        _body->addWidget(_timeWheel);
    }
    _mode = Mode::time;
    _rebuild();
}

// Keeps the chosen day and sets the seconds to zero: 14:35:42 with 16 and 20 becomes 16:20:00.
void DatePickerWidget::_onTimeChanged(int hour, int minute) {
    _currentValue = QDateTime(_currentValue.date(), QTime(hour, minute, 0));
}

void DatePickerWidget::_onConfirm() {
    if (_o.onConfirm) _o.onConfirm(_currentValue);
}

void DatePickerWidget::_onCancel() {
    if (_o.onCancel) _o.onCancel();
}

namespace {

// A dialog of wheels over a row of two text buttons: Cancel (hint colour)
// closes it; Confirm (secondary colour) closes it and then answers. A click
// outside closes it without an answer.
OverlayRoute* showWheelDialog(QWidget* context, QWidget* wheels, std::function<void()> onConfirm) {
    // Callers create the wheels without a parent; putting them into the content box makes the
    // frame their owner, so they go when the dialog does.
    auto* frame = new DialogFrame(DialogFrame::Sizing::Intrinsic, QMargins(0, 12, 0, 4));
    frame->setObjectName(QStringLiteral("wheelDialog"));
    auto* column = new QVBoxLayout(frame->contentBox());
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    wheels->setParent(frame->contentBox());
    column->addWidget(wheels);
    auto* buttons = new QHBoxLayout();
    auto* cancel = headerButton(S::of().common_cancel(), theme().hintColor, frame->contentBox(), "dialogCancel");
    QObject::connect(cancel, &QPushButton::clicked, cancel, closeThen(cancel, {}));
    auto* ok = headerButton(S::of().common_confirm(), theme().scheme.secondary, frame->contentBox(), "dialogConfirm");
    QObject::connect(ok, &QPushButton::clicked, ok, closeThen(ok, std::move(onConfirm)));
    // Stretches of 1, 2 and 1 share the spare width: of 200 free pixels 50 lie outside each button
    // and 100 between them.
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addStretch(2);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    column->addLayout(buttons);
    return frame->showIn(context, true);
}

}  // namespace

OverlayRoute* showTimePickerDialog(QWidget* context, const QTime& initial, std::function<void(const QTime&)> onPicked) {
    // The value starts as the initial time, so confirming without turning a wheel answers that
    // time. It is shared because both handlers outlive this function. Today's date only completes
    // the QDateTime the wheels take; the answer leaves it out.
    auto value = std::make_shared<QTime>(initial);
    auto* wheels = new CompatTimePicker(QDateTime(Clock::now().date(), initial),
                                        [value](const QDateTime& v) { *value = v.time(); });
    return showWheelDialog(context, wheels, [value, onPicked] {
        if (onPicked) onPicked(*value);
    });
}

OverlayRoute* showDateWheelDialog(QWidget* context, const QDateTime& initial,
                                  std::function<void(const QDateTime&)> onPicked) {
    // Works like the time dialog, but the whole date and time is kept and answered.
    auto value = std::make_shared<QDateTime>(initial);
    auto* wheels = new CompatDatePicker(initial, [value](const QDateTime& v) { *value = v; });
    wheels->setMinimumWidth(320);
    return showWheelDialog(context, wheels, [value, onPicked] {
        if (onPicked) onPicked(*value);
    });
}

void installDatePickerHook() {
    // The hook answers through the callback alone, so the returned route is not kept.
    date_utils::setDatePickerHook([](QWidget* context, const QDateTime& initial, date_utils::DatePickerCallback cb) {
        showDateWheelDialog(context, initial, std::move(cb));
    });
}

DatePickerTitleWidget::DatePickerTitleWidget(const DateFilter& dateFilter,
                                             std::function<void(const DateFilter&)> onChanged, QWidget* parent)
    : QWidget(parent), _filter(dateFilter) {
    setObjectName(QStringLiteral("datePickerTitle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Every switch is worked out from the filter given at construction; _filter is not updated
    // afterwards, so showing another filter takes a new widget.
    _segments = new SwitchButton({S::of().date_month_suffix(), S::of().date_year_suffix()},
                                 picker_logic::selectedSegment(_filter), [this, onChanged](int v) {
                                     if (onChanged) onChanged(picker_logic::switchSegment(_filter, v, Clock::now().date()));
                                 }, this);
    row->addWidget(_segments, 0, Qt::AlignCenter);
}

LineThrough::LineThrough(const QColor& color, const QString& text, qreal lineWidth, QWidget* parent)
    : QWidget(parent), _color(color), _text(text), _lineWidth(lineWidth) {
    setObjectName(QStringLiteral("lineThrough"));
    // The text's own colour; callers restyle it with TextStyle::applyTo.
    theme().bodyLarge.applyTo(this);
    // Layouts ask heightForWidth only if the size policy says so; without this a wrapped second
    // line would get no room.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Breaks between characters, not words, at the longest beginning that fits. With ten characters of
// 10 pixels and a limit of 65, six fit and the result is (60, 40). If not even one fits, the first
// length is 0. The second length may exceed the limit, as the rest is not broken again.
std::pair<qreal, qreal> LineThrough::lineWidthPair(const QString& text, const QFont& font, qreal maxWidth) {
    const QFontMetricsF fm(font);
    const qreal full = std::ceil(fm.horizontalAdvance(text));
    if (full <= maxWidth) return {full, 0};
    int n = int(text.size());
    while (n > 0 && std::ceil(fm.horizontalAdvance(text.left(n))) > maxWidth) --n;
    return {std::ceil(fm.horizontalAdvance(text.left(n))), std::ceil(fm.horizontalAdvance(text.mid(n)))};
}

// Asks for the whole text on one line; heightForWidth covers narrower widths.
QSize LineThrough::sizeHint() const {
    const QFontMetrics fm(font());
    return QSize(int(std::ceil(QFontMetricsF(font()).horizontalAdvance(_text))), fm.height());
}

// Two lines at most, however long the text: with a font height of 20 the answer is 20 or 40.
int LineThrough::heightForWidth(int w) const {
    const auto [first, second] = lineWidthPair(_text, font(), w);
    Q_UNUSED(first);
    return QFontMetrics(font()).height() * (second > 0 ? 2 : 1);
}

void LineThrough::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto [first, second] = lineWidthPair(_text, font(), width());
    const QFontMetricsF fm(font());
    const qreal lineH = fm.height();
    p.setPen(palette().color(QPalette::WindowText));
    QPen stroke(_color, _lineWidth, Qt::SolidLine, Qt::RoundCap);
    if (second <= 0) {
        p.drawText(QRectF(0, 0, width(), lineH), Qt::AlignLeft | Qt::AlignVCenter, _text);
        p.setPen(stroke);
        p.drawLine(QPointF(0, lineH / 2), QPointF(first, lineH / 2));
        return;
    }
    // lineWidthPair returns widths, not the break position, so the search is repeated here. Both
    // must use the same rounding and comparison, or the strokes would not match the text above
    // them.
    int n = int(_text.size());
    while (n > 0 && std::ceil(fm.horizontalAdvance(_text.left(n))) > width()) --n;
    p.drawText(QRectF(0, 0, width(), lineH), Qt::AlignLeft | Qt::AlignVCenter, _text.left(n));
    p.drawText(QRectF(0, lineH, width(), lineH), Qt::AlignLeft | Qt::AlignVCenter,
               fm.elidedText(_text.mid(n), Qt::ElideRight, width()));
    p.setPen(stroke);
    // With a line height of 20, h is 40 and the strokes lie at 10 and 30, the middle of each line.
    const qreal h = 2 * lineH;
    p.drawLine(QPointF(0, h / 4), QPointF(first, h / 4));
    // The second length is that of the whole rest, but the text drawn is cut with an ellipsis, so
    // the stroke is limited to the widget's width: a rest of 200 in a width of 120 gets 120.
    p.drawLine(QPointF(0, 3 * h / 4), QPointF(std::min<qreal>(second, width()), 3 * h / 4));
}
