#pragma once

#include "bean/Currency.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// The data road of the currency list: the download from the server, its
// freshness stamp and the local table that keeps the user's choices.
class CurrencyManagePresenterImpl {
public:
    static constexpr qint64 kRefreshIntervalMs = 1800000;
    // The user key of the last download's time.
    static QString stampKey() { return QStringLiteral("currency_list_refresh"); }

    // The list was never downloaded, or more than 30 minutes ago.
    static bool needRefreshData();
    // Downloads the list, stamps it, stores it (the user's chosen and
    // unchosen marks survive) and gives it back with the chosen currencies
    // first, each part by code; nothing when the request failed.
    QCoro::Task<std::optional<QList<Currency>>> loadFromAPI() const;

    // Chosen currencies first, then by code in code-unit order.
    static void sortList(QList<Currency>& list);
};
