#pragma once

#include "bean/Bill.h"
#include "utils/VNotifier.h"

#include <QHash>
#include <QList>

// The bills ticked in one reimbursement list, by bill id, in the order they
// were ticked. Every change notifies the listeners once; reads never do.
class SelectBillNotifier : public ChangeNotifier {
public:
    // Unticks the bill when its id is selected, else ticks it.
    void toggle(const Bill& bill);
    // Ticks every bill; an id already selected keeps its place and takes the
    // new copy.
    void addAll(const QList<Bill>& bills);
    void clear();

    bool contains(qint64 id) const { return _index.contains(id); }
    int length() const { return int(_bills.size()); }
    // The selected bills in the order they were ticked.
    const QList<Bill>& bills() const { return _bills; }

private:
    void _put(const Bill& bill);
    void _reindex();

    QList<Bill> _bills;
    QHash<qint64, qsizetype> _index;
};
