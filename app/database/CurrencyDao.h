#pragma once

#include "bean/Currency.h"
#include "database/BaseDao.h"

// The currencies with their prices, keyed by symbol.
class CurrencyDao : public BaseDao<Currency> {
public:
    QString getTableName() const override { return QStringLiteral("currency3"); }
    QString getPKName() const override { return QStringLiteral("symbol"); }

    // Replaces every currency by the server's list in one transaction,
    // keeping the user's choice (iscommon 1 or -1) of each stored symbol.
    // False, with the old list kept, on failure.
    bool saveAll(const QList<Currency>& currencies) const;
    QList<Currency> listSelected() const;
    // Currencies whose symbol or name contains the text as typed ("%", "_"
    // and the backslash are plain characters; ASCII case is ignored).
    QList<Currency> search(const QString& text) const;
};
