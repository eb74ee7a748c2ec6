/*
 * Keeps the ticked bills in a list for their order and in a hash from id to list position for
 * lookup, and brings both in step before the listeners are told.
 */
#include "ui/baoxiao/SelectBillNotifier.h"

void SelectBillNotifier::toggle(const Bill& bill) {
    const auto at = _index.constFind(bill.id);
    if (at != _index.constEnd()) {
        _bills.removeAt(*at);
        // Removal shifts later bills: dropping the first of ids 5, 7, 9 moves 7 to position 0 and
        // 9 to 1.
        _reindex();
    } else {
        _put(bill);
    }
    notifyListeners();
}

void SelectBillNotifier::addAll(const QList<Bill>& bills) {
    for (const Bill& b : bills) _put(b);
    notifyListeners();
}

void SelectBillNotifier::clear() {
    _bills.clear();
    _index.clear();
    notifyListeners();
}

void SelectBillNotifier::_put(const Bill& bill) {
    const auto at = _index.constFind(bill.id);
    if (at != _index.constEnd()) {
        _bills[*at] = bill;
        return;
    }
    _index.insert(bill.id, _bills.size());
    _bills.append(bill);
}

void SelectBillNotifier::_reindex() {
    _index.clear();
    for (qsizetype i = 0; i < _bills.size(); ++i) _index.insert(_bills[i].id, i);
}
