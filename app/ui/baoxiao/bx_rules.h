#pragma once

#include "bean/Bill.h"
#include "core/json.h"

#include <QHash>
#include <QList>
#include <QPair>

// How one reimbursed amount is spread over the bills it pays back.
namespace bx_rules {

struct Shares {
    // The bills, newest first (the order the amount is spent in).
    QList<Bill> bills;
    // Each bill's share, in the order of `bills`.
    QList<QPair<qint64, double>> amounts;

    QHash<qint64, double> byId() const;
    // {"<bill id>": share, ...} as the server takes it.
    Json toJson() const;
};

// Newest bills are paid back first and in full; the oldest bill takes what
// is left, so it gets less or nothing when the total falls short and the
// surplus when the total is larger. No share is below 0. Cents are exact:
// the shares of a total of at least 0 add up to that total.
Shares shareOut(QList<Bill> selection, double total);

}  // namespace bx_rules
