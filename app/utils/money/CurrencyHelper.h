#pragma once

#include <QString>
#include <optional>

// Currency signs shown before amounts. The sign table is fixed in the
// program; the base currency and the multi-currency switch are the user's.
//
// The account and bill forms take the currency code the record holds: an
// account's currency reading (already the base code when it has none), a
// bill's source currency code from its extra data.
class CurrencyHelper {
public:
    // The table's sign of the code; absent or empty means the base currency;
    // "¤" for codes the table lacks.
    static QString getCurrencySign(const std::optional<QString>& code = std::nullopt);
    // The base currency's sign with multi-currency on, else empty.
    static QString getBaseCurrencySign();
    // getBaseCurrencySign, cached until resetBaseCurrency.
    static QString getCommonCurrencySign();
    static void resetBaseCurrency();

    // Sign of an account in the given currency; nothing for no account. An
    // account in the base currency shows no sign while multi-currency is off.
    static QString getAssetSign(const std::optional<QString>& accountCurrency);
    static QString getAssetMoneyFormat(double balance, const std::optional<QString>& accountCurrency);
    // A bill's currency: its source code, else the base currency.
    static QString getBillCurrencySymbol(const std::optional<QString>& sourceSymbol);

    // Forgets the cached sign without computing it again (logout: the next
    // user's switches are not known yet).
    static void clearCache() { _commonSign.reset(); }

private:
    static inline std::optional<QString> _commonSign;
};
