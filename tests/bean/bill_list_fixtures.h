#pragma once

#include "bean/Bill.h"

#include <QDateTime>

// Bills and local times for the bill list tests.
namespace bill_fixtures {

inline qint64 local(int y, int m, int d, int h = 12, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime).toSecsSinceEpoch();
}

inline Bill bill(qint64 id, qint64 type, double money, qint64 time = 0, qint64 cateId = -1) {
    Bill b;
    b.id = id;
    b.type = type;
    b.money = money;
    b.time = time;
    // Some account, so lists without one (compared id -1) leave it alone.
    b.assetid = 1;
    if (cateId > 0) {
        b.cateid = cateId;
        Category c(QStringLiteral("c%1").arg(cateId), type == Bill::TYPE_INCOME ? 1 : 0);
        c.id = cateId;
        b.category = c;
    }
    return b;
}

// A spending bill refunded with one refund bill of `refunded`.
inline Bill refunded(qint64 id, double money, double refundedAmount, qint64 cateId = -1) {
    Bill b = bill(id, Bill::TYPE_SPEND, money, 0, cateId);
    b.extra = BillExtra();
    b.extra->refundid = 900 + id;
    b.extra->refundv = refundedAmount;
    return b;
}

// A reimbursable spending, reimbursed with `paidBack` into `account` (none:
// not reimbursed).
inline Bill reimbursable(qint64 id, double money, std::optional<double> paidBack, qint64 account = 9) {
    Bill b = bill(id, Bill::TYPE_BAOXIAO, money);
    if (paidBack) {
        b.extra = BillExtra();
        b.extra->baoxiaoed = 1;
        b.extra->baoxiaov = *paidBack;
        b.targetid = account;
    }
    return b;
}

inline Bill transfer(qint64 id, double money, qint64 from, qint64 to, double feeOrCoupon = 0) {
    Bill b = bill(id, Bill::TYPE_TRANSFER, money);
    b.fromid = from;
    b.targetid = to;
    if (feeOrCoupon != 0) b.setFeeOrCoupon(feeOrCoupon);
    return b;
}

}  // namespace bill_fixtures
