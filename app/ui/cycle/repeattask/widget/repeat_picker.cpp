/*
 * Builds the bottom sheet in which the user picks how a recurring task repeats: daily, on
 * weekdays, on days of the month, on dates of the year, or every so many days. The chosen kind and
 * a separate value list per kind are the shared state; taps change that state and then the body is
 * torn down and built again from it, so what is shown follows the stored lists. Wheels are the
 * exception: they write their number straight into the state without a rebuild. Confirming checks
 * the current kind's list, normalises and sorts it, closes the sheet and hands kind and list to
 * the callback.
 */
#include "ui/cycle/repeattask/widget/repeat_picker.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/bill/submit/add_bill_items.h"
#include "ui/common/DateWheels.h"
#include "ui/common/SheetTitleWidget.h"
#include "ui/cycle/repeattask/repeat_task_utils.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/buttons.h"
#include "utils/functions.h"
#include "utils/vibrate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace repeat_picker_detail {

// These strings are the stored rule types as well as the keys of the value lists, and they are
// compared literally throughout, so a renamed kind must change everywhere at once. The order here
// is the order of the chips.
const std::array<const char*, 5> kKinds = {"day", "week", "month", "year", "bystep"};
const std::array<const char*, 7> kWeekLabels = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
// One cell more than the longest month: 1 to 31 are dates, and 32 is the value stored for the last
// day of the month.
constexpr int kMonthCells = 32;
constexpr int kMonthColumns = 7;
constexpr int kMaxStep = 150;
const char* const kDefaultStep = "15";

// Any kind not named here gets the label of "bystep", so a new kind needs its own branch.
QString kindLabel(const QString& kind) {
    const S s = S::of();
    if (kind == QLatin1String("day")) return s.repeattask_repeat_day();
    if (kind == QLatin1String("week")) return s.repeattask_repeat_week();
    if (kind == QLatin1String("month")) return s.repeattask_repeat_month();
    if (kind == QLatin1String("year")) return s.repeattask_repeat_year();
    return s.repeattask_repeat_bystep();
}

QLabel* hintLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    theme().bodySmall.withColor(theme().hintColor).applyTo(label);
    return label;
}

}  // namespace repeat_picker_detail

RepeatTaskRepeatPicker::RepeatTaskRepeatPicker(const std::optional<RepeatConfig>& rule, OnConfirm onConfirm,
                                               QWidget* parent)
    : QWidget(parent), _confirmCallback(std::move(onConfirm)) {
    setObjectName(QStringLiteral("repeatPicker"));
    // An existing rule fills only the list of its own kind; the other kinds start without an
    // entry. With no rule the sheet opens on "month" with nothing picked.
    if (rule) {
        _type = rule->type;
        _values[_type] = rule->value;
    } else {
        _type = QStringLiteral("month");
    }
    const S s = S::of();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 16);
    layout->setSpacing(12);
    ActionItem confirm;
    confirm.text = s.common_confirm();
    confirm.highlight = true;
    confirm.onPressed = [this] { _onConfirm(); };
    layout->addWidget(new SheetTitleWidget(s.repeattask_repeat(), std::nullopt, {confirm}, this));
    _body = new QVBoxLayout;
    _body->setSpacing(12);
    layout->addLayout(_body);
    layout->addStretch(1);
    _rebuild();
}

OverlayRoute* RepeatTaskRepeatPicker::show(QWidget* context, const std::optional<RepeatConfig>& rule,
                                           OnConfirm onConfirm) {
    // The lambda captures copies of the rule and the callback, so it does not depend on the
    // caller's arguments staying alive.
    return showSheet(context, [=](QWidget* parent) { return new RepeatTaskRepeatPicker(rule, onConfirm, parent); },
                     {.compatForPC = true});
}

// The list of the current kind only. It is nullopt when the kind has no entry yet, which differs
// from the empty list left after the last value was removed; callers have to handle both.
std::optional<QStringList> RepeatTaskRepeatPicker::values() const {
    const auto it = _values.find(_type);
    return it == _values.end() ? std::nullopt : it->second;
}

// Orders values by number rather than as text, so "9" comes before "10". Year values are split at
// the dash and compared by month, then day: "2-10" gives (2, 10) and sorts before "10-1", which
// gives (10, 1). Other kinds come back unchanged.
QStringList RepeatTaskRepeatPicker::sortValues(const QString& type, QStringList values) {
    using repeat_task_utils::detail::valueAsInt;
    if (type == QLatin1String("week") || type == QLatin1String("month")) {
        std::stable_sort(values.begin(), values.end(),
                         [](const QString& a, const QString& b) { return valueAsInt(a) < valueAsInt(b); });
    } else if (type == QLatin1String("year")) {
        const auto key = [](const QString& v) {
            const auto parts = v.split(QLatin1Char('-'));
            return std::pair(valueAsInt(parts.value(0)), valueAsInt(parts.value(1)));
        };
        std::stable_sort(values.begin(), values.end(),
                         [&](const QString& a, const QString& b) { return key(a) < key(b); });
    }
    return values;
}

void RepeatTaskRepeatPicker::_setType(const QString& type) {
    // Tapping the chip of the current kind changes nothing, so the body is not rebuilt.
    if (type == _type) return;
    // The list of the kind being left stays in the map, so switching back shows the earlier picks
    // again.
    _type = type;
    _rebuild();
}

// Changes the current kind's list and creates it on first use. With singleValue the new value
// replaces the whole list; otherwise it is appended with no check for duplicates, which is left to
// the caller. Removing drops every equal entry. The body is not redrawn here, so callers rebuild
// when the change must show.
void RepeatTaskRepeatPicker::_updateValues(const QString& value, bool add, bool singleValue) {
    auto& list = _values[_type];
    if (!list) list = QStringList();
    if (!add) list->removeAll(value);
    else if (singleValue) *list = QStringList{value};
    else list->append(value);
}

bool RepeatTaskRepeatPicker::_has(const QString& value) const {
    const auto v = values();
    return v && v->contains(value);
}

int RepeatTaskRepeatPicker::_count() const {
    const auto v = values();
    return v ? int(v->size()) : 0;
}

void RepeatTaskRepeatPicker::_toggleLimited(const QString& value, bool add) {
    // The limit applies to adding only; at kMaxValues a picked value can still be taken off.
    if (add && _count() >= kMaxValues) {
        const S s = S::of();
        functions::toast(s.repeattask_repeat_max_prefix() + QLatin1Char(' ') + QString::number(kMaxValues) +
                         QLatin1Char(' ') + s.repeattask_repeat_max_suffix());
        return;
    }
    _updateValues(value, add);
    _rebuild();
}

// Joins the two wheel positions without zero padding, so month 3 and day 5 become "3-5". The
// duplicate check compares this exact text, and a date already in the list is ignored.
void RepeatTaskRepeatPicker::_addYearValue() {
    const QString value = QString::number(_yearMonth) + QLatin1Char('-') + QString::number(_yearDay);
    if (_has(value)) return;
    if (_count() >= kMaxValues) {
        // With the list full this call adds nothing; it is made for the limit toast.
        _toggleLimited(value, true);
        return;
    }
    vibrate::vibrate_click();
    _updateValues(value, true);
    _rebuild();
}

void RepeatTaskRepeatPicker::_onConfirm() {
    vibrate::vibrate_click();
    auto list = values();
    // "day" needs no values. For the other kinds this check also guarantees that list holds
    // something, which the dereference in the week case below relies on.
    if (_type != QLatin1String("day") && (!list || list->isEmpty())) {
        functions::toast(S::of().repeattask_repeat_error());
        vibrate::vibrate_error();
        return;
    }
    QString type = _type;
    // All seven weekdays mean every day, so the rule is reported as "day" without values. Six
    // picked days remain a week rule.
    if (type == QLatin1String("week") && list->size() > 6) {
        type = QStringLiteral("day");
        list.reset();
    }
    // Values are stored in the order they were tapped, so they are sorted only now: month picks
    // "20", "3" go out as "3", "20".
    if (list) list = sortValues(type, *list);
    // The callback may end the owner; close first, from a copy.
    const auto callback = _confirmCallback;
    // From here on only the locals type, list and callback are used, since closing the route may
    // take this widget with it.
    closeRoute(this);
    if (callback) callback(type, list);
}

QString RepeatTaskRepeatPicker::_getHint() const {
    const S s = S::of();
    if (_type == QLatin1String("day")) return s.repeattask_repeat_day_hint();
    if (_type == QLatin1String("week")) return s.repeattask_repeat_week_hint();
    if (_type == QLatin1String("month")) return s.repeattask_repeat_month_hint();
    if (_type == QLatin1String("year")) return s.repeattask_repeat_year_hint();
    if (_type == QLatin1String("bystep")) return s.repeattask_repeat_bystep_hint();
    return {};
}

// Replaces the whole body with one built from _type and the value lists. Anything that must
// survive a rebuild has to live in members, as the year wheels' positions do.
void RepeatTaskRepeatPicker::_rebuild() {
    using namespace repeat_picker_detail;
    if (_current) {
        // Its chip may be the sender: delete later, and out of the tree now.
        _current->hide();
        _current->setParent(nullptr);
        _current->deleteLater();
    }
    // Must be set before _buildChoices runs, because the choices are parented to it.
    _current = new QWidget(this);
    auto* box = new QVBoxLayout(_current);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(12);

    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(8);
    for (const char* kind : kKinds) {
        const QString k = QString::fromLatin1(kind);
        auto* chip = new AddBillChoiceChip(kindLabel(k), k == _type, [this, k](bool) { _setType(k); }, 0, _current);
        chip->setObjectName(QStringLiteral("repeatKind_") + k);
        kinds->addWidget(chip);
    }
    kinds->addStretch(1);
    box->addLayout(kinds);
    auto* hint = hintLabel(_getHint(), _current);
    hint->setObjectName(QStringLiteral("repeatHint"));
    box->addWidget(hint);
    if (auto* choices = _buildChoices()) box->addWidget(choices);
    if (_type == QLatin1String("month")) box->addWidget(hintLabel(S::of().repeattask_repeat_month_hint2(), _current));
    _body->addWidget(_current);
}

// Builds the input for the current kind, or returns nullptr when there is nothing to choose, as
// for "day"; _rebuild then adds no widget.
QWidget* RepeatTaskRepeatPicker::_buildChoices() {
    using namespace repeat_picker_detail;
    const S s = S::of();
    if (_type == QLatin1String("week")) {
        auto* w = new QWidget(_current);
        auto* row = new QHBoxLayout(w);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        for (int i = 1; i <= 7; ++i) {
            const QString v = QString::number(i);
            auto* chip = new AddBillChoiceChip(QString::fromUtf8(kWeekLabels[size_t(i - 1)]), _has(v),
                                               [this, v](bool on) {
                                                   // Weekdays skip the kMaxValues check: there are just
                                                   // seven, and picking them all is turned into "day"
                                                   // on confirm.
                                                   _updateValues(v, on);
                                                   _rebuild();
                                               },
                                               0, w);
            chip->setObjectName(QStringLiteral("repeatWeek_") + v);
            row->addWidget(chip);
        }
        row->addStretch(1);
        return w;
    }
    if (_type == QLatin1String("month")) {
        auto* w = new QWidget(_current);
        auto* grid = new QGridLayout(w);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(6);
        for (int i = 1; i <= kMonthCells; ++i) {
            const QString v = QString::number(i);
            const QString label = i == kMonthCells ? s.last_date_of_month() : v;
            auto* chip = new AddBillChoiceChip(label, _has(v), [this, v](bool on) { _toggleLimited(v, on); }, 0, w);
            chip->setObjectName(QStringLiteral("repeatMonth_") + v);
            // Cells fill row by row, seven to a row: day 8 lands in row 1, column 0, and the
            // last-day cell, 32, in row 4, column 3.
            grid->addWidget(chip, (i - 1) / kMonthColumns, (i - 1) % kMonthColumns);
        }
        return w;
    }
    if (_type == QLatin1String("year")) {
        auto* w = new QWidget(_current);
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        // The loop runs over a copy of the list. Each chip stands for a date already added, so it
        // is drawn as selected and a tap removes it.
        for (const auto& v : values().value_or(QStringList())) {
            auto* chip = new AddBillChoiceChip(QStringLiteral("    ") + v + QStringLiteral("    "), true,
                                               [this, v](bool) {
                                                   _updateValues(v, false);
                                                   _rebuild();
                                               },
                                               0, w);
            chip->setObjectName(QStringLiteral("repeatYear_") + v);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        col->addLayout(chips);
        auto* wheels = new QHBoxLayout;
        auto* month = new NumberWheel(1, 12, _yearMonth, 60, w);
        month->setObjectName(QStringLiteral("repeatYearMonth"));
        // The wheels only remember their position; a date enters the list when the add button is
        // pressed. The next rebuild starts the new wheels from these members.
        connect(month, &NumberWheel::valueChanged, this, [this](int v) { _yearMonth = v; });
        auto* day = new NumberWheel(1, 31, _yearDay, 60, w);
        day->setObjectName(QStringLiteral("repeatYearDay"));
        connect(day, &NumberWheel::valueChanged, this, [this](int v) { _yearDay = v; });
        wheels->addStretch(1);
        wheels->addWidget(month);
        wheels->addWidget(new QLabel(s.repeat_task_value_format_month(), w));
        wheels->addWidget(day);
        wheels->addWidget(new QLabel(s.repeat_task_value_format_day(), w));
        auto* add = new VLSecondaryButton(s.common_add_with_plus(), [this] { _addYearValue(); }, {}, w);
        add->setObjectName(QStringLiteral("repeatYearAdd"));
        wheels->addWidget(add);
        wheels->addStretch(1);
        col->addLayout(wheels);
        return w;
    }
    if (_type == QLatin1String("bystep")) {
        // Stores the default step while building, so confirming without touching the wheel still
        // passes the empty check. It also makes the dereference of values() on the next line
        // valid.
        if (_count() == 0) _updateValues(QString::fromLatin1(kDefaultStep), true, true);
        // Keeps the wheel's starting number within its own range of 1 to kMaxStep.
        const int current = std::clamp(repeat_task_utils::detail::valueAsInt(values()->value(0)), 1, kMaxStep);
        auto* w = new QWidget(_current);
        auto* row = new QHBoxLayout(w);
        row->addStretch(1);
        row->addWidget(new QLabel(s.repeattask_repeat_bystep_prefix(), w));
        auto* wheel = new NumberWheel(1, kMaxStep, current, 80, w);
        wheel->setObjectName(QStringLiteral("repeatStep"));
        connect(wheel, &NumberWheel::valueChanged, this,
                [this](int v) { _updateValues(QString::number(v), true, true); });
        row->addWidget(wheel);
        row->addWidget(new QLabel(s.register_day_suffix(), w));
        row->addStretch(1);
        return w;
    }
    return nullptr;
}
