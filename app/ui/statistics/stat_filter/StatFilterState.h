#pragma once

#include "bean/filter/BookFilter.h"
#include "bean/filter/BookMemberFilter.h"
#include "bean/filter/DateFilter.h"

#include <QObject>

// The statistics screen's choices, shared by its title, period row, filter
// panel and summary: the period, the books, the members and the refresh
// counter. Whoever changes a filter changes it here in place and then calls
// bump(); the screen reloads on every bump, once.
//
// One per screen, owned by it: every opening starts on all time, the
// current book and all members.
class StatFilterState : public QObject {
    Q_OBJECT
public:
    explicit StatFilterState(QObject* parent = nullptr);

    DateFilter date;
    BookFilter books;
    BookMemberFilter members;

    // The year of `year` when month is below 1, else that month; listeners
    // are told. Then one bump.
    void applyPeriod(int year, int month);

    int refreshCount() const { return _refresh; }
    void bump();

signals:
    void refreshChanged(int count);

private:
    int _refresh = 0;
};
