/*
 * Spends a total bill by bill from a running rest, and offers the resulting shares as a lookup by
 * id or as a JSON object.
 */
#include "ui/baoxiao/bx_rules.h"

#include "utils/money/Decimal.h"

#include <algorithm>

namespace bx_rules {

QHash<qint64, double> Shares::byId() const {
    QHash<qint64, double> out;
    for (const auto& [id, share] : amounts) out.insert(id, share);
    return out;
}

Json Shares::toJson() const {
    Json out = Json::object();
    for (const auto& [id, share] : amounts) out[QString::number(id).toStdString()] = share;
    return out;
}

Shares shareOut(QList<Bill> selection, double total) {
    Bill::sortByTime(selection);
    Shares out;
    double rest = total;
    for (qsizetype i = 0; i < selection.size(); ++i) {
        const Bill& bill = selection[i];
        const bool last = i == selection.size() - 1;
        // Bills of 30, 30 and 10, newest first: a total of 50 gives 30, 20 and 0, a total of 100
        // gives 30, 30 and 40.
        const double share = std::max(0.0, last ? rest : std::min(bill.money, rest));
        rest = Decimal::sub(rest, share);
        out.amounts.append({bill.id, Decimal::round(share, 2)});
    }
    out.bills = std::move(selection);
    return out;
}

}  // namespace bx_rules
