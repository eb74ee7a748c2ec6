/*
 * Keeps a working copy of a date filter and redraws the chips and the custom fields from it after
 * every change. A period chip replaces the copy and reports it at once, while a picked start or
 * end changes the copy alone until confirm() has checked and reported it. Which chip is selected,
 * what counts as custom and when a range may be confirmed is decided by period_chips.
 */
#include "ui/search/DateFilterPanel.h"

#include "generated/l10n.h"
#include "ui/search/FilterPanelControls.h"
#include "ui/search/period_chips.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/buttons.h"
#include "utils/date_utils.h"
#include "utils/functions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

DateFilterPanel::DateFilterPanel(const std::optional<DateFilter>& filter, OnChanged onChanged, bool animated,
                                 QWidget* parent)
    : BaseFilterPanel(animated, parent), _working(filter), _onChanged(std::move(onChanged)) {
    setObjectName(QStringLiteral("dateFilterPanel"));
    // The content comes first: _refresh() uses the chips, fields and confirm button that
    // _buildContent() creates without testing them for null.
    setContent(_buildContent());
    _refresh();
}

QWidget* DateFilterPanel::_buildContent() {
    auto* box = new QWidget(this);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(10);
    col->addWidget(buildBoldLabel(S::of().bill_time(), 15, box));

    auto* chipRow = new QHBoxLayout();
    chipRow->setSpacing(8);
    const auto chips = period_chips::chips();
    for (int i = 0; i < int(chips.size()); ++i) {
        // The chip remembers its position, not its filter, so chooseChip() makes a fresh filter at
        // each tap.
        auto* chip = new FilterDatePeriodButton(chips[i].text, false, [this, i] { chooseChip(i); }, std::nullopt, box);
        chip->setObjectName(QStringLiteral("periodChip%1").arg(i));
        _chips.push_back(chip);
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    col->addLayout(chipRow);

    col->addWidget(buildBoldLabel(S::of().date_title_custom(), 15, box));
    auto* custom = new QHBoxLayout();
    custom->setSpacing(8);
    _start = new FilterDatePeriodButton(QString(), false, [this] { _openPicker(true); }, std::nullopt, box);
    _start->setObjectName(QStringLiteral("customStart"));
    _end = new FilterDatePeriodButton(QString(), false, [this] { _openPicker(false); }, std::nullopt, box);
    _end->setObjectName(QStringLiteral("customEnd"));
    custom->addWidget(_start);
    custom->addWidget(new QLabel(QStringLiteral("-"), box));
    custom->addWidget(_end);
    custom->addStretch(1);
    auto* confirm = new VLSecondaryButton(S::of().common_confirm(), [this] { this->confirm(); }, {.small = true}, box);
    confirm->setObjectName(QStringLiteral("customConfirm"));
    _confirm = confirm;
    custom->addWidget(confirm);
    col->addLayout(custom);
    return box;
}

void DateFilterPanel::setFilter(const std::optional<DateFilter>& filter) {
    _working = filter;
    _refresh();
}

void DateFilterPanel::_refresh() {
    const auto chips = period_chips::chips();
    // Button i was built from entry i, so both lists must keep the same order and length. An empty
    // working filter selects no chip.
    for (int i = 0; i < int(_chips.size()); ++i) _chips[i]->setSelected(_working && chips[i].isSelected(*_working));
    const bool custom = period_chips::isCustom(_working);
    const QColor hint = themeProvider().current().hintColor;
    _start->setText(period_chips::startText(_working));
    // isCustom() has to be false for an empty filter, because _working is read right after it.
    _start->setSelected(custom && _working->start);
    _start->setTextColor(hint);
    _end->setText(period_chips::endText(_working));
    _end->setSelected(custom && _working->end);
    _end->setTextColor(hint);
    // The width of these two buttons follows their text, so the row needs a new layout when the
    // dates change.
    _start->updateGeometry();
    _end->updateGeometry();
    _confirm->setVisible(period_chips::canConfirm(_working));
    // Showing or hiding the confirm button can change the height of the content, so the panel is
    // placed again.
    placeAtTop();
}

void DateFilterPanel::chooseChip(int index) {
    const auto chips = period_chips::chips();
    if (index < 0 || index >= int(chips.size())) return;
    _working = chips[index].make();
    // The callback runs before the redraw, so the panel must still exist when it returns.
    if (_onChanged) _onChanged(*_working);
    _refresh();
}

void DateFilterPanel::pickStart(const QDateTime& day) {
    period_chips::pickStart(_working, day);
    _refresh();
}

void DateFilterPanel::pickEnd(const QDateTime& day) {
    period_chips::pickEnd(_working, day);
    _refresh();
}

void DateFilterPanel::confirm() {
    // Callers can reach this without the button, so the condition that shows the button is tested
    // again before _working is read.
    if (!period_chips::canConfirm(_working)) return;
    if (const auto why = period_chips::refusal(*_working)) {
        functions::toast(*why);
        return;
    }
    if (_onChanged) _onChanged(*_working);
}

void DateFilterPanel::_openPicker(bool start) {
    std::optional<QDateTime> initial;
    // A period set by a chip gives the picker no starting day; only a custom range passes on its
    // own start or end, if that side is set.
    if (period_chips::isCustom(_working)) initial = start ? _working->start : _working->end;
    // The picker answers later, when the panel may already be destroyed; the QPointer is null by
    // then and the day is dropped.
    QPointer<DateFilterPanel> self(this);
    date_utils::showCupertinoDatePicker(this, initial, [self, start](const QDateTime& day) {
        if (!self) return;
        if (start)
            self->pickStart(day);
        else
            self->pickEnd(day);
    });
}
