#pragma once

#include "bean/Installment.h"
#include "bean/RepeatTask.h"
#include "database/BaseDao.h"

// Credit-card installment plans.
class InstallmentDao : public BaseDao<Installment> {
public:
    QString getTableName() const override { return QStringLiteral("user_installment"); }

    QList<Installment> listByAsset(const QString& userId, qint64 assetId) const;
    // All the user's plans, in stored order.
    QList<Installment> listByUser(const QString& userId) const;
    // Plans starting within the calendar year, local time.
    QList<Installment> listByYear(const QString& userId, int year) const;
};

// Recurring-bill tasks; generic operations only.
class RepeatTaskDao : public BaseDao<RepeatTask> {
public:
    QString getTableName() const override { return QStringLiteral("user_repeattask"); }
};
