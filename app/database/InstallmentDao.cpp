#include "database/InstallmentDao.h"

#include <QDate>
#include <QDateTime>

QList<Installment> InstallmentDao::listByAsset(const QString& userId, qint64 assetId) const {
    return listAll(QStringList{QStringLiteral("userid"), QStringLiteral("assetid")}, {userId, assetId})
        .value_or(QList<Installment>());
}

QList<Installment> InstallmentDao::listByYear(const QString& userId, int year) const {
    const qint64 start = QDate(year, 1, 1).startOfDay().toSecsSinceEpoch();
    const qint64 end = QDate(year + 1, 1, 1).startOfDay().toSecsSinceEpoch();
    return listAll(QStringList{QStringLiteral("userid=?"), QStringLiteral("starttime>=?"), QStringLiteral("starttime<?")},
                   {userId, start, end}, {}, false)
        .value_or(QList<Installment>());
}
