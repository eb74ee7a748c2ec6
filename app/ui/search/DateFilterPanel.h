#pragma once

#include "bean/filter/DateFilter.h"
#include "ui/search/BaseFilterPanel.h"

#include <QDateTime>
#include <functional>
#include <optional>
#include <vector>

class FilterDatePeriodButton;
class QAbstractButton;

// The date panel: period chips that answer at once, and a custom range
// (start, end, confirm). The panel edits its own copy of the filter; the
// caller's filter changes only through onChanged.
class DateFilterPanel : public BaseFilterPanel {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const DateFilter&)>;

    DateFilterPanel(const std::optional<DateFilter>& filter, OnChanged onChanged, bool animated = true,
                    QWidget* parent = nullptr);

    // Starts over from the caller's filter (a copy), dropping unconfirmed picks.
    void setFilter(const std::optional<DateFilter>& filter);
    const std::optional<DateFilter>& workingFilter() const { return _working; }

    // The actions behind the controls.
    void chooseChip(int index);
    void pickStart(const QDateTime& day);
    void pickEnd(const QDateTime& day);
    // Reports the custom range; a start after the end is refused with a toast.
    void confirm();

    const std::vector<FilterDatePeriodButton*>& chipButtons() const { return _chips; }
    FilterDatePeriodButton* startChip() const { return _start; }
    FilterDatePeriodButton* endChip() const { return _end; }
    QAbstractButton* confirmButton() const { return _confirm; }

private:
    QWidget* _buildContent();
    void _refresh();
    void _openPicker(bool start);

    std::optional<DateFilter> _working;
    OnChanged _onChanged;
    std::vector<FilterDatePeriodButton*> _chips;
    FilterDatePeriodButton* _start = nullptr;
    FilterDatePeriodButton* _end = nullptr;
    QAbstractButton* _confirm = nullptr;
};
