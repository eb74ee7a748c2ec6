/*
 * Chooses the sign shown before an amount. Lookups end in getCurrencySign, which reads a fixed
 * table; the base and account forms first decide from the user's settings whether a sign appears
 * at all. The base sign is also kept in a static that resetBaseCurrency computes again and
 * clearCache empties. Nothing here watches the settings, so a new base currency or a flipped
 * multi-currency switch reaches the cached sign only after one of these calls.
 */
#include "utils/money/CurrencyHelper.h"

#include "core/UserApiConfigs.h"
#include "utils/money/money_format.h"

#include <QHash>

namespace {

// Built once, on the first call, and shared afterwards. Several codes share a sign (DKK, NOK, SEK
// and ISK all give "kr"), so a sign cannot be turned back into its code.
const QHash<QString, QString>& signTable() {
    static const QHash<QString, QString> table = [] {
        static const char* const pairs[][2] = {
            {"USD", "$"},      {"AUD", "A$"},    {"BRL", "R$"},     {"CAD", "C$"},     {"CHF", "Fr"},
            {"CLP", "CLP$"},   {"CNY", "¥"},     {"CZK", "Kč"},     {"DKK", "kr"},     {"EUR", "€"},
            {"GBP", "£"},      {"HKD", "HK$"},   {"MOP", "MOP$"},   {"HUF", "Ft"},     {"IDR", "Rp"},
            {"ILS", "₪"},      {"INR", "₹"},     {"JPY", "J¥"},     {"KRW", "₩"},      {"MXN", "Mex$"},
            {"MYR", "RM"},     {"NOK", "kr"},    {"NZD", "NZ$"},    {"PHP", "₱"},      {"PKR", "₨"},
            {"PLN", "zł"},     {"RUB", "₽"},     {"SEK", "kr"},     {"SGD", "S$"},     {"THB", "฿"},
            {"TRY", "₺"},      {"TWD", "NT$"},   {"ZAR", "R"},      {"AED", "د.إ"},    {"BGN", "лв"},
            {"HRK", "kn"},     {"MUR", "₨"},     {"RON", "L"},      {"ISK", "kr"},     {"NGN", "₦"},
            {"COP", "COP$"},   {"ARS", "ARS$"},  {"PEN", "S/"},     {"VND", "₫"},      {"UAH", "₴"},
            {"BOB", "Bs."},    {"ALL", "L"},     {"AMD", "֏"},      {"AZN", "₼"},      {"BAM", "KM"},
            {"BDT", "৳"},      {"BHD", ".د.ب"},  {"BMD", "BD$"},    {"BYN", "Br"},     {"CRC", "₡"},
            {"CUP", "$MN"},    {"DOP", "RD$"},   {"DZD", "د.ج"},    {"EGP", "E£"},     {"GEL", "₾"},
            {"GHS", "₵"},      {"GTQ", "Q"},     {"HNL", "L"},      {"IQD", "ع.د"},    {"IRR", "﷼"},
            {"JMD", "J$"},     {"JOD", "د.ا"},   {"KES", "Sh"},     {"KGS", "с"},      {"KHR", "៛"},
            {"KWD", "د.ك"},    {"KZT", "₸"},     {"LBP", "ل.ل"},    {"LKR", "Rs"},     {"MAD", "د.م."},
            {"MDL", "L"},      {"MKD", "ден"},   {"MMK", "Ks"},     {"MNT", "₮"},      {"NAD", "N$"},
            {"NIO", "C$"},     {"NPR", "N₨"},    {"OMR", "ر.ع."},   {"PAB", "B/."},    {"QAR", "ر.ق"},
            {"RSD", "дин."},   {"SAR", "ر.س"},   {"SSP", "SS£"},    {"TND", "د.ت"},    {"TTD", "TT$"},
            {"UGX", "Sh"},     {"UYU", "$U"},    {"UZS", "so'm"},   {"VES", "Bs."},    {"AFN", "؋"},
            {"AOA", "Kz"},     {"BBD", "Bds$"},  {"BIF", "FBu"},    {"BND", "B$"},     {"BSD", "B$"},
            {"BTN", "Nu."},    {"BWP", "P"},     {"CDF", "FC"},     {"CVE", "Esc"},    {"DJF", "Fdj"},
            {"ERN", "Nfk"},    {"ETB", "Br"},    {"BZD", "BZ$"},    {"FJD", "FJ$"},    {"GMD", "D"},
            {"PGK", "PGK"},    {"GYD", "G$"},    {"HTG", "G"},      {"KMF", "Com.F."}, {"KYD", "CI$"},
            {"LAK", "₭"},      {"LRD", "L$"},    {"LSL", "M"},      {"LYD", "LD"},     {"MRU", "UM"},
            {"MVR", "Rf"},     {"MWK", "MWK"},   {"MZN", "MT"},     {"PYG", "₲"},      {"RWF", "FRw"},
            {"SBD", "SI$"},    {"SDG", "£SD"},   {"SLE", "Le"},     {"SLL", "Le"},     {"SOS", "Sh.So."},
            {"SRD", "SRD"},    {"SYP", "£S"},    {"SZL", "L"},      {"TMT", "T"},      {"TOP", "T$"},
            {"TVD", "TV$"},    {"VUV", "VT"},    {"TZS", "Tsh"},    {"WST", "WS$"},    {"YER", "YRL"},
            {"ZMW", "K"},      {"ZWD", "Z$"},    {"ZWL", "Z$"},
        };
        QHash<QString, QString> t;
        for (const auto& p : pairs) t.insert(QString::fromUtf8(p[0]), QString::fromUtf8(p[1]));
        return t;
    }();
    return table;
}

}  // namespace

QString CurrencyHelper::getCurrencySign(const std::optional<QString>& code) {
    // An empty code counts as absent. The lookup is exact and case-sensitive: "USD" finds "$",
    // while "usd" falls through to "¤".
    const QString c = (code && !code->isEmpty()) ? *code : UserApiConfigs::getBaseCurrency();
    return signTable().value(c, QStringLiteral("¤"));
}

QString CurrencyHelper::getBaseCurrencySign() {
    return UserApiConfigs::isMultiCurrencyOpen() ? getCurrencySign(UserApiConfigs::getBaseCurrency()) : QString();
}

QString CurrencyHelper::getCommonCurrencySign() {
    // The optional tells "not computed yet" from an empty sign, so the empty text of
    // multi-currency off is cached as well.
    if (!_commonSign) _commonSign = getBaseCurrencySign();
    return *_commonSign;
}

// Unlike clearCache, this reads the settings at once, so the new ones must be in place before the
// call.
void CurrencyHelper::resetBaseCurrency() {
    _commonSign.reset();
    _commonSign = getBaseCurrencySign();
}

QString CurrencyHelper::getAssetSign(const std::optional<QString>& accountCurrency) {
    // No currency at all means no account and gives no sign; an empty code is an account in the
    // base currency and goes on.
    if (!accountCurrency) return QString();
    const QString code = accountCurrency->isEmpty() ? UserApiConfigs::getBaseCurrency() : *accountCurrency;
    // With CNY as base and multi-currency off, a CNY account gets no sign but a USD account still
    // gets "$"; switched on, the CNY account gets "¥".
    if (!UserApiConfigs::isMultiCurrencyOpen() && code == UserApiConfigs::getBaseCurrency()) return QString();
    return getCurrencySign(code);
}

QString CurrencyHelper::getAssetMoneyFormat(double balance, const std::optional<QString>& accountCurrency) {
    date_utils::MoneyTextOptions o;
    o.currencySign = getAssetSign(accountCurrency);
    return date_utils::formatMoney(balance, o);
}

// Gives a currency code such as "USD", not a sign; getCurrencySign turns it into one.
QString CurrencyHelper::getBillCurrencySymbol(const std::optional<QString>& sourceSymbol) {
    if (sourceSymbol && !sourceSymbol->isEmpty()) return *sourceSymbol;
    return UserApiConfigs::getBaseCurrency();
}
