/*
 * Draws and runs the choosers for months and years, the period arrow and the chip strip. In the
 * month sheet a year tap only changes the picker's own year and rebuilds the month grid, while a
 * month or whole-year tap builds a DateFilter, closes the route and then calls back. The year grid
 * just reports a date; closing its sheet is left to the callback that showYearPicker wraps around
 * the caller's. The chip strip keeps no selection of its own: it writes to a filter held elsewhere
 * and sets its chips from that filter through a listener.
 */
#include "ui/common/MonthPickers.h"

#include "book/BookManager.h"
#include "core/Clock.h"
#include "generated/l10n.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/CompatScrollController.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/TapArea.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Height of one row of cells. The 36 px pill is painted in the middle, leaving 8 px above and
// below it.
constexpr int kRow = 52;

QColor alpha(QColor c, qreal a) {
    c.setAlphaF(a);
    return c;
}

// Closes the route that shows the widget, if any; never pops a page.
void closeOwnRoute(QWidget* w) {
    if (auto* route = OverlayRoute::of(w)) route->close();
}

QWidget* verticalLine(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setFixedWidth(1);
    // A plain QWidget paints its palette's Window colour only with this set; without it the line
    // would not show.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, theme().dividerColor);
    line->setPalette(p);
    return line;
}

QWidget* horizontalLine(QWidget* parent) {
    auto* line = verticalLine(parent);
    // verticalLine fixed both the minimum and maximum width at 1, so both have to be released
    // before the line can stretch.
    line->setMinimumWidth(0);
    line->setMaximumWidth(QWIDGETSIZE_MAX);
    line->setFixedHeight(1);
    return line;
}

QScrollArea* plainScroll(QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    // The content follows the width of the viewport, so the cells stretch with the column.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// The one opener shared by all month pickers. As a function-local static it is built on first use,
// so it can be installed from other files whatever the order of static initialization.
VLMonthPicker::BookFormOpener& bookFormOpener() {
    static VLMonthPicker::BookFormOpener opener;
    return opener;
}

}  // namespace

VLDatePickerItemWidget::VLDatePickerItemWidget(const QString& text, bool isSelected, bool isDisabled, bool isCurrent,
                                               std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), _selected(isSelected), _disabled(isDisabled), _current(isCurrent) {
    setText(text);
    setObjectName(QStringLiteral("pickerItem"));
    setProperty("key", text);
    setMinimumHeight(36);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (isDisabled) {
        // No taps, and nothing for accessibility services to announce.
        setEnabled(false);
        setAccessibleName(QString());
        setFocusPolicy(Qt::NoFocus);
    } else {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
        // Selection is painted from _selected, not from Qt's checked state, so a click must not
        // toggle anything here.
        setCheckable(false);
        // An empty callback is not connected, as calling it would throw. The pickers below pass
        // none and connect to clicked themselves.
        if (onTap) connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    }
}

// Only repaints and emits nothing, so a picker can re-mark its cells without setting off their tap
// handlers.
void VLDatePickerItemWidget::setSelected(bool selected) {
    _selected = selected;
    update();
}

void VLDatePickerItemWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData& t = theme();
    // The half-pixel inset puts the 1 px outline on pixel centres and inside the widget. In a 52
    // px cell the pill runs from 8.5 to 43.5.
    const QRectF pill = QRectF(0, (height() - 36) / 2.0, width(), 36).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor text = alpha(t.scheme.onSurface, 0.87);
    // A cell that is both selected and disabled is drawn filled here, yet still takes no taps
    // because the constructor disabled it.
    if (_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(t.scheme.secondary);
        p.drawRoundedRect(pill, 18, 18);
        text = t.scheme.onSecondary;
    } else if (_disabled) {
        text = alpha(t.scheme.onSurface, 0.38);
    } else if (_current) {
        p.setPen(QPen(t.scheme.secondary, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(pill, 18, 18);
        text = t.scheme.secondary;
    } else if (isDown() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(alpha(t.scheme.onSurface, 0.06));
        p.drawRoundedRect(pill, 18, 18);
    }
    QFont f = font();
    // The size is cut to whole pixels, so 16.5 becomes 16; without a theme size the widget's own
    // font size stays.
    if (t.bodyLarge.size) f.setPixelSize(int(*t.bodyLarge.size));
    p.setFont(f);
    p.setPen(text);
    p.drawText(pill, Qt::AlignCenter, this->text());
}

void VLMonthPicker::setBookFormOpener(BookFormOpener opener) { bookFormOpener() = std::move(opener); }

// The initializers depend on the order in which the members are declared: _o takes over the
// options before _maxYear reads them, and it must read _o because the parameter has been moved
// from. With a clock in 2025 and no maxYear given, the list ends at 2027.
VLMonthPicker::VLMonthPicker(int year, int month, OnDateFilterSelected onSelected, Options options, QWidget* parent)
    : QWidget(parent),
      _year(year),
      _month(month),
      _onSelectedCb(std::move(onSelected)),
      _o(std::move(options)),
      _maxYear(_o.maxYear.value_or(Clock::now().date().year() + 2)),
      _selectedYear(year) {
    setObjectName(QStringLiteral("monthPicker"));
    // The picker asks for its full height; a bottom sheet may hold it lower
    // in a short window, and then the month grid scrolls rather than losing
    // its last row.
    const int fullHeight = picker_logic::monthSheetHeight(_o.showRangeConfig, _o.fullYearText.has_value());
    // sizeHint reports this maximum as the picker's height, so it also sets the height the sheet
    // asks for.
    setMaximumHeight(fullHeight);
    // At least three rows (156 px) stay visible, unless the full height is smaller still.
    setMinimumHeight(qMin(fullHeight, 3 * kRow));
    resize(width(), fullHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    _years = plainScroll(this);
    _years->setObjectName(QStringLiteral("yearList"));
    _years->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _buildYears();
    row->addWidget(_years, 1);
    row->addWidget(verticalLine(this));

    auto* right = new QWidget(this);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The label has to exist before _buildMonths runs further down, since that method writes its
    // text; without the entry _rangeLabel stays null and the text is skipped.
    if (_o.showRangeConfig) {
        auto* entry = new TapArea(right);
        entry->setObjectName(QStringLiteral("rangeEntry"));
        // The entry and the line under it take one row of the sheet's height.
        entry->setFixedHeight(kRow - 1);
        auto* entryRow = new QHBoxLayout(entry);
        entryRow->setAlignment(Qt::AlignCenter);
        _rangeLabel = new QLabel(entry);
        _rangeLabel->setObjectName(QStringLiteral("rangeEntryText"));
        _rangeLabel->setTextFormat(Qt::PlainText);
        theme().bodyLarge.applyTo(_rangeLabel);
        entryRow->addWidget(_rangeLabel);
        entryRow->addWidget(buildArrowIndicator(entry));
        entry->setOnTap([this] { _openRangeConfig(); });
        column->addWidget(entry);
        column->addWidget(horizontalLine(right));
    }
    _months = plainScroll(right);
    _months->setObjectName(QStringLiteral("monthList"));
    // Made without a parent because setWidget passes ownership to the scroll area.
    _monthBox = new QWidget();
    _monthBox->setObjectName(QStringLiteral("monthGrid"));
    _buildMonths();
    _months->setWidget(_monthBox);
    _months->setAlignment(Qt::AlignTop);
    applyKitScrollLook(_months);
    column->addWidget(_months, 1);
    // With stretch 2 against 1 for the year list, the months get about two thirds of the width.
    row->addWidget(right, 2);
}

// The book's own range is shown only for a start day after the 1st, and only if a text can be made
// for it; otherwise the general title is used. It is worked out for the year now chosen in the
// sheet, not the one the sheet opened with.
std::optional<QString> VLMonthPicker::rangeEntryText() const {
    if (!_o.showRangeConfig) return std::nullopt;
    const Book& book = BookManager::bookManager().currentBook();
    if (book.config && book.config->startDay > 1) {
        if (auto text = BookConfig::getRangDisplay(book.config, _selectedYear, _month, true)) return text;
    }
    return S::of().book_range_title_custom();
}

void VLMonthPicker::_buildYears() {
    _yearBox = new QWidget();
    auto* column = new QVBoxLayout(_yearBox);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(0);
    for (int y : picker_logic::monthSheetYears(_o.minYear, _maxYear)) {
        column->addSpacing(12);
        auto* cell = new VLDatePickerItemWidget(QString::number(y), y == _selectedYear, false, false, {}, _yearBox);
        // A year tap answers nothing yet. The year cells are re-marked rather than rebuilt, so the
        // tapped cell survives its own signal and the list keeps its scroll position; the months
        // are rebuilt because their marks and the range text depend on the year.
        connect(cell, &QAbstractButton::clicked, this, [this, y] {
            _selectedYear = y;
            for (auto* c : _yearBox->findChildren<VLDatePickerItemWidget*>())
                c->setSelected(c->text() == QString::number(y));
            _buildMonths();
        });
        column->addWidget(cell);
    }
    // Takes up the spare height, so a short list stays at the top.
    column->addStretch(1);
    _years->setWidget(_yearBox);
    applyKitScrollLook(_years);
}

// Called from the constructor and again after each year tap; it replaces the whole grid and
// refreshes the range text.
void VLMonthPicker::_buildMonths() {
    if (_rangeLabel) _rangeLabel->setText(rangeEntryText().value_or(QString()));
    // A widget accepts a new layout only once the old one is gone, and deleting a layout leaves
    // its cells alive, so they are deleted separately. Only direct children are listed, because
    // each one deletes its own children.
    delete _monthBox->layout();
    // Month cells are never the sender here (years and the constructor are).
    qDeleteAll(_monthBox->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* grid = new QGridLayout(_monthBox);
    grid->setContentsMargins(16, 0, 16, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    // The mark belongs to the year the sheet was opened with. Opened at May 2024, it disappears
    // when 2023 is tapped and returns to May when 2024 is tapped again.
    const bool sameYear = _selectedYear == _year;
    for (int m = 1; m <= 12; ++m) {
        const QString label = QString::number(m) + S::of().common_month();
        auto* cell = new VLDatePickerItemWidget(label, sameYear && _month == m, false, false, {}, _monthBox);
        cell->setFixedHeight(kRow);
        connect(cell, &QAbstractButton::clicked, this, [this, m] {
            DateFilter f = DateFilter::newMonthFilter();
            f.setMonthFilter(_selectedYear, m, false);
            _onSelected(f);
        });
        // Two months to a row: month 7 goes to row 3, column 0, and month 12 to row 5, column 1,
        // which leaves row 6 for the whole-year cell.
        grid->addWidget(cell, (m - 1) / 2, (m - 1) % 2);
    }
    // A month of 0 or less stands for the whole year, so this cell is then marked instead of a
    // month.
    if (_o.fullYearText) {
        auto* cell = new VLDatePickerItemWidget(*_o.fullYearText, sameYear && _month <= 0, false, false, {}, _monthBox);
        cell->setObjectName(QStringLiteral("fullYearCell"));
        cell->setFixedHeight(kRow);
        connect(cell, &QAbstractButton::clicked, this,
                [this] { _onSelected(DateFilter::newYearFilter(_selectedYear)); });
        grid->addWidget(cell, 6, 0);
    }
}

// Both month and whole-year taps end here. After the route is closed only the local copies are
// used, so the callback does not depend on this widget.
void VLMonthPicker::_onSelected(const DateFilter& filter) {
    // Copies first: closing schedules this sheet for deletion.
    const OnDateFilterSelected callback = _onSelectedCb;
    const DateFilter answer = filter;
    closeOwnRoute(this);
    if (callback) callback(answer);
}

void VLMonthPicker::_openRangeConfig() {
    // The window and the book are fetched before the sheet closes; the window outlives the sheet
    // and can serve as the context for the form.
    QWidget* context = window();
    const Book book = BookManager::bookManager().currentBook();
    closeOwnRoute(this);
    // With no opener installed the tap just closes the sheet.
    if (bookFormOpener()) bookFormOpener()(context, book);
}

// The picker comes back without a parent, so the caller has to place it in one or delete it. The
// year range keeps its defaults.
VLMonthPicker* buildChooseMonthSheet(int year, int month, OnDateFilterSelected onSelected,
                                     std::optional<QString> fullYearText, bool showRangeConfig) {
    VLMonthPicker::Options o;
    o.fullYearText = std::move(fullYearText);
    o.showRangeConfig = showRangeConfig;
    return new VLMonthPicker(year, month, std::move(onSelected), std::move(o));
}

// The current date falls back to today and the initial date to the selected one. Of the initial
// date only the month is used, for the answer to a tap.
VLYearPicker::VLYearPicker(QDate firstDate, QDate lastDate, QDate selectedDate,
                           std::function<void(const QDate&)> onChanged, std::optional<QDate> currentDate,
                           std::optional<QDate> initialDate, QWidget* parent)
    : QWidget(parent),
      _first(firstDate),
      _last(lastDate),
      _selected(selectedDate),
      _current(currentDate.value_or(Clock::now().date())),
      _initial(initialDate.value_or(selectedDate)),
      _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("yearPicker"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _scroll = plainScroll(this);
    _scroll->setObjectName(QStringLiteral("yearGrid"));
    // Six rows of three hold 18 cells without scrolling; a longer range scrolls.
    _scroll->setFixedHeight(6 * kRow);
    ScrollBehaviorAdaptive::apply(_scroll, Qt::Vertical);
    _cells = new QWidget();
    _scroll->setWidget(_cells);
    applyKitScrollLook(_scroll);
    column->addWidget(_scroll);
    _fill();
}

void VLYearPicker::_fill() {
    // The old layout goes first, as a new one cannot be set while it is there; the cells it
    // arranged are then deleted one by one.
    delete _cells->layout();
    for (auto* child : _cells->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
    auto* grid = new QGridLayout(_cells);
    grid->setContentsMargins(16, 0, 16, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    const auto cells = picker_logic::yearCells(_first.year(), _last.year(), _selected.year(), _current.year());
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto& c = cells[i];
        auto* cell = new VLDatePickerItemWidget(QString::number(c.year), c.isSelected, c.isDisabled, c.isCurrent,
                                                {}, _cells);
        cell->setFixedHeight(kRow);
        // Years outside the range get no handler besides being disabled.
        if (!c.isDisabled) {
            // The year is copied into the handler because the list of cells ends with this method.
            connect(cell, &QAbstractButton::clicked, this, [this, year = c.year] {
                // Day 1 exists in every month, so the date is valid whatever day was selected:
                // with an initial date of 17 May 2024, a tap on 2026 answers 1 May 2026.
                if (_onChanged) _onChanged(QDate(year, _initial.month(), 1));
            });
        }
        // Three years to a row: index 7 goes to row 2, column 1.
        grid->addWidget(cell, int(i) / 3, int(i) % 3);
    }
}

int VLYearPicker::scrollOffset() const { return _scroll->verticalScrollBar()->value(); }

// Scrolls to the selected year. The cells are sized first, because the scroll bar cuts any value
// to the range it has at that moment.
void VLYearPicker::_jump() {
    _cells->adjustSize();
    // Only the number of cells matters here, so no selected or current year is passed.
    const int count = int(picker_logic::yearCells(_first.year(), _last.year(), 0, 0).size());
    _scroll->verticalScrollBar()->setValue(picker_logic::yearScrollOffset(_first.year(), _selected.year(), count));
}

// The constructor fills the grid but does not scroll it; the jump is made on each show, which also
// undoes earlier scrolling by the user.
void VLYearPicker::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    _jump();
}

void VLYearPicker::setSelectedDate(QDate selectedDate) {
    // The same date again leaves the cells and the scroll position untouched.
    if (selectedDate == _selected) return;
    _selected = selectedDate;
    // Later taps answer in the new date's month, even if the constructor was given another initial
    // date.
    _initial = selectedDate;
    _fill();
    _jump();
}

OverlayRoute* showYearPicker(QWidget* context, std::function<void(const QDate&)> onChanged, QDate selectedDate) {
    const QDate first(2000, 1, 1);
    const QDate last(Clock::now().date().year() + 2, 1, 1);
    // Dates and callback are captured by copy, so the builder does not rely on this function's
    // locals.
    return showSheet(context, [=](QWidget* sheet) -> QWidget* {
        auto* holder = new QWidget(sheet);
        auto* column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 12, 0, 12);
        // A chosen year closes the sheet, then answers.
        auto answer = [holder, onChanged](const QDate& date) {
            closeOwnRoute(holder);
            if (onChanged) onChanged(date);
        };
        column->addWidget(new VLYearPicker(first, last, selectedDate, answer, std::nullopt, std::nullopt, holder));
        return holder;
    });
}

// Whether there is a callback is noted in _tappable before the body moves it into the connection.
MonthSwitchArrowButton::MonthSwitchArrowButton(bool isLeft, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), _left(isLeft), _tappable(bool(onTap)) {
    setObjectName(isLeft ? QStringLiteral("monthArrowLeft") : QStringLiteral("monthArrowRight"));
    setFixedSize(sizeHint());
    if (_tappable) {
        setCursor(Qt::PointingHandCursor);
        connect(this, &QAbstractButton::clicked, this, std::move(onTap));
    } else {
        // Clicks pass through to the widget below instead of being swallowed by a button without
        // an action.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
}

void MonthSwitchArrowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData& t = theme();
    if (_tappable) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(path, t.scheme.surface);
        if (isDown() || underMouse()) p.fillPath(path, alpha(t.scheme.onSurface, isDown() ? 0.12 : 0.05));
    }
    // Centres the 24 px icon in the 48 by 36 button: (48 - 24) / 2 = 12 and (36 - 24) / 2 = 6.
    paintKitIcon(p, _left ? KitIconKind::ArrowLeft : KitIconKind::ArrowRight, QRectF(12, 6, 24, 24),
                 t.bodyLarge.color.value_or(t.scheme.onSurface));
}

namespace {

// A pill that shows Qt's checked state. A click toggles that state before clicked is emitted, so
// MonthSlider sets it again from the held filter.
class Chip : public QAbstractButton {
public:
    Chip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
        setText(text);
        setObjectName(QStringLiteral("monthChip"));
        setCursor(Qt::PointingHandCursor);
        setCheckable(true);
        // No chip may be checked at all when the filter matches none, which an exclusive group
        // would not allow.
        setAutoExclusive(false);
        QFont f = font();
        f.setPixelSize(14);
        setFont(f);
    }
    // Measured in bold, the font of the checked state, so the strip does not shift when the
    // selection moves. The 24 px leave 12 on each side of the text.
    QSize sizeHint() const override {
        QFont f = font();
        f.setBold(true);
        return QSize(QFontMetrics(f).horizontalAdvance(text()) + 24, 32);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const ThemeData& t = theme();
        p.setPen(Qt::NoPen);
        p.setBrush(isChecked() ? t.scheme.secondary : t.canvasColor);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
        QFont f = font();
        f.setBold(isChecked());
        p.setFont(f);
        p.setPen(isChecked() ? QColor(Qt::white) : t.bodyLarge.color.value_or(Qt::black));
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

}  // namespace

// The held filter is not owned and may be null. When given, it must outlive this widget, because
// the destructor removes the listener from it. The chips are worked out once, from the day of
// construction unless another is passed.
MonthSlider::MonthSlider(DateFilter* held, std::optional<QDate> today, QWidget* parent)
    : QWidget(parent), _held(held), _chips(picker_logic::monthSliderChips(today.value_or(Clock::now().date()))) {
    setObjectName(QStringLiteral("monthSlider"));
    setFixedHeight(48);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    ScrollBehaviorAdaptive::apply(scroll, Qt::Horizontal);
    auto* strip = new QWidget();
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 12, 0);
    row->setSpacing(12);
    row->addSpacing(0);
    for (size_t i = 0; i < _chips.size(); ++i) {
        auto* chip = new Chip(picker_logic::chipLabel(_chips[i]), strip);
        connect(chip, &QAbstractButton::clicked, this, [this, i] {
            // A tap on the selected chip has just unchecked it, and without a held filter there is
            // nothing to choose; the refresh puts the marks back.
            if (!_held || picker_logic::sameChip(*_held, _chips[i])) {
                _refresh();
                return;
            }
            // No refresh is needed here: it comes through the listener when the held filter
            // reports its change.
            _held->copy(_chips[i]);
        });
        _buttons.push_back(chip);
        row->addWidget(chip, 0, Qt::AlignVCenter);
    }
    scroll->setWidget(strip);
    applyKitScrollLook(scroll);
    outer->addWidget(scroll);
    if (_held) {
        // The handle is kept so that the destructor can remove this same listener; the callback
        // captures this and must not outlive the widget.
        _listener = ChangeNotifier::makeListener([this] { _refresh(); });
        _held->addListener(_listener);
    }
    // The listener reacts only to later changes, so the first marks are set here.
    _refresh();
}

MonthSlider::~MonthSlider() {
    if (_held && _listener) _held->removeListener(_listener);
}

// The first matching chip wins; -1 means there is no filter or none of the chips fits it.
int MonthSlider::selectedChip() const {
    if (!_held) return -1;
    for (size_t i = 0; i < _chips.size(); ++i)
        if (picker_logic::sameChip(*_held, _chips[i])) return int(i);
    return -1;
}

// Takes the result of selectedChip as it is: -1, like an index past the end, gives null.
QAbstractButton* MonthSlider::chipButton(int index) const {
    return index >= 0 && size_t(index) < _buttons.size() ? _buttons[size_t(index)] : nullptr;
}

// With -1 every chip is unchecked. setChecked does not emit clicked, so this never runs the tap
// handler.
void MonthSlider::_refresh() {
    const int selected = selectedChip();
    for (size_t i = 0; i < _buttons.size(); ++i) _buttons[i]->setChecked(int(i) == selected);
}
