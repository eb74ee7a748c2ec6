/*
 * Saves the server's currency list over the stored one without losing the user's picks, and reads
 * currencies back by pick or by text; a failed read gives an empty list.
 */
#include "database/CurrencyDao.h"
#include "database/like_pattern.h"

#include "core/database/DbTransaction.h"

bool CurrencyDao::saveAll(const QList<Currency>& currencies) const {
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    QList<Currency> list = currencies;
    for (auto& c : list) {
        // Read before replaceAll, which removes the stored row. Just 1 and -1 are carried over;
        // with 0, null or no stored row the list's own value stands.
        const auto stored = findItemById(c.dbID());
        if (!stored) continue;
        const Json& choice = stored->contains("iscommon") ? (*stored)["iscommon"] : Json();
        if (choice == 1 || choice == -1) c.iscommon = choice.get<qint64>();
    }
    if (!replaceAll(list, std::nullopt, {})) return false;
    return tx.commit();
}

QList<Currency> CurrencyDao::listSelected() const {
    return listAll(QStringList{QStringLiteral("iscommon")}, {1}).value_or(QList<Currency>());
}

QList<Currency> CurrencyDao::search(const QString& text) const {
    // The text is matched as typed.
    const QString pattern = like_pattern::literalContains(text);
    return listAll(QStringList{QStringLiteral("symbol LIKE ? ESCAPE '\\' OR name LIKE ? ESCAPE '\\'")}, {pattern, pattern},
                   {}, false)
        .value_or(QList<Currency>());
}
