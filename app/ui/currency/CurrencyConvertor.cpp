/*
 * Prices amounts kept in several currencies against the user's base currency and downloads rates
 * when some are missing or old. loadCurrencyMap collects the stored records, needConvert looks for
 * gaps in them, and startConvert returns a fresh map of the same codes, which the caller then uses
 * for its totals. The pricing functions read the base currency anew at each call, so after a
 * switch a map prices other currencies only if it also holds the new base's record.
 */
#include "ui/currency/CurrencyConvertor.h"

#include "account/AccountManager.h"
#include "core/UserApiConfigs.h"
#include "core/network/api/CurrencyAPI.h"
#include "core/network/background_requests.h"
#include "database/CurrencyDao.h"
#include "generated/l10n.h"
#include "ui/currency/CurrencyManagePresenter.h"
#include "utils/functions.h"
#include "utils/money/Decimal.h"
#include "utils/pause.h"

#include <algorithm>
#include <chrono>

namespace {

// Clears the busy mark however the download ends.
struct ConvertBusyGuard {
    bool& flag;
    ~ConvertBusyGuard() { flag = false; }
};

std::optional<Currency> findStoredCurrency(const QString& code) {
    return CurrencyDao().findById(Json(code.toStdString()));
}

}  // namespace

CurrencyMap CurrencyConvertor::loadCurrencyMap(const QList<Asset>& assets) {
    CurrencyMap map;
    const QString base = UserApiConfigs::getBaseCurrency();
    // The contains test limits each code to one table lookup. Accounts in EUR, with no currency
    // and in EUR again, with USD as base, look up EUR and USD once each; the account without a
    // currency counts as USD.
    auto add = [&map](const QString& code) {
        if (!map.contains(code)) map.set(code, findStoredCurrency(code));
    };
    for (const Asset& a : assets) add(a.currency && !a.currency->isEmpty() ? *a.currency : base);
    // The base currency's rate is the divisor of every price.
    add(base);
    return map;
}

// Covers a code that is not in the map as well as one kept without a record. Writing the test as
// !(rate > 0) also turns away NaN, which rate <= 0 would let through.
std::optional<double> CurrencyConvertor::_baseRate(const CurrencyMap& map, const QString& base) {
    const std::optional<Currency>* rec = map.find(base);
    if (!rec || !*rec || !((*rec)->baseprice > 0)) return std::nullopt;
    return (*rec)->baseprice;
}

bool CurrencyConvertor::needConvert(const std::optional<CurrencyMap>& map) {
    if (!map) return false;
    const QString base = UserApiConfigs::getBaseCurrency();
    bool others = false;
    for (const auto& [code, rec] : map->entries()) {
        // The base currency is priced 1 without any record: a fresh install
        // that never downloaded the list converts its own currency at once.
        if (code == base) continue;
        if (!rec) return true;
        if (rec->symbol == base) continue;
        others = true;
        if (!(rec->baseprice > 0)) return true;
    }
    // The base rate matters only when there is something to divide by it. A map with the base
    // alone gives false even without a record; EUR with a good rate beside a base without one
    // gives true.
    return others && !_baseRate(*map, base);
}

// An amount of 0 needs no rate: with USD as base, EUR 0 and USD 50 give false even if EUR has no
// record. Without a map, any other-currency amount that is not 0 gives true.
bool CurrencyConvertor::needConvert(const std::optional<CurrencyMap>& map, const AmountMap& amounts) {
    const QString base = UserApiConfigs::getBaseCurrency();
    for (const auto& [code, amount] : amounts.entries())
        if (code != base && amount != 0 && !(getCurrencyPrice(map, code) > 0)) return true;
    return false;
}

// A rate of 0.5 over a base rate of 0.25 gives a price of 2, so 10 units are worth 20 in the base
// currency. The base test comes first so that its price is 1 even without a map.
double CurrencyConvertor::getCurrencyPrice(const std::optional<CurrencyMap>& map, const QString& code) {
    const QString base = UserApiConfigs::getBaseCurrency();
    if (code == base) return 1.0;
    if (!map) return 0.0;
    const auto baseRate = _baseRate(*map, base);
    if (!baseRate) return 0.0;
    const std::optional<Currency>* rec = map->find(code);
    if (!rec || !*rec || !((*rec)->baseprice > 0)) return 0.0;
    return (*rec)->baseprice / *baseRate;
}

// An amount without a price adds 0 to the sum, so the total alone does not show that something is
// missing; needConvert with the same amounts does.
double CurrencyConvertor::convertMoneyToBase(const std::optional<CurrencyMap>& map, const AmountMap& amounts) {
    if (!map || map->isEmpty()) return 0.0;
    double total = 0.0;
    for (const auto& [code, amount] : amounts.entries())
        total = Decimal::add(total, Decimal::multiple(amount, getCurrencyPrice(map, code)));
    return total;
}

QCoro::Task<std::optional<CurrencyMap>> CurrencyConvertor::startConvert(std::optional<CurrencyMap> map) {
    if (_busy) co_return std::nullopt;
    if (!needConvert(map) && !CurrencyManagePresenterImpl::needRefreshData()) co_return std::nullopt;
    // No co_await lies between the busy test and this line, so a second call made while the first
    // is suspended finds the mark and returns nothing.
    _busy = true;
    ConvertBusyGuard guard{_busy};
    // The rates behind the shown totals: the program's own request.
    QCoro::Task<APIResult> request =
        background_requests::sendQuietly([] { return CurrencyAPI().list(AccountManager::userId()); });
    const APIResult result = co_await std::move(request);
    const auto* list = result.isSuccess() ? result.dataAs<std::vector<Currency>>() : nullptr;
    if (!list) co_return std::nullopt;
    // The time is recorded only once a list has arrived, so a failed download does not make the
    // old rates count as fresh.
    functions::recordExpire(CurrencyManagePresenterImpl::stampKey());
    CurrencyDao().saveAll(QList<Currency>(list->begin(), list->end()));
    co_return _doConvertInner(map.value_or(CurrencyMap()), *list);
}

// Starts from an empty map, so a code the download lacks loses even the record it had before.
CurrencyMap CurrencyConvertor::_doConvertInner(const CurrencyMap& map, const std::vector<Currency>& list) {
    CurrencyMap out;
    for (const QString& code : map.codes()) {
        const auto it = std::find_if(list.begin(), list.end(), [&](const Currency& c) { return c.symbol == code; });
        if (it != list.end()) {
            out.set(code, *it);
            continue;
        }
        // Kept without a record, so the totals keep saying they are being
        // converted instead of counting these amounts as 0.
        out.set(code, std::nullopt);
        qDebug() << "currency: no rate for" << code;
        functions::toast(S::of().currency_not_supported() + QLatin1Char(' ') + code);
    }
    return out;
}

QCoro::Task<CurrencyConvertor::Three> CurrencyConvertor::loadCurrency(std::optional<QString> source,
                                                                      std::optional<QString> target,
                                                                      std::optional<QString> base) {
    Three three;
    if (!source || !target) co_return three;
    co_await Pause{std::chrono::milliseconds(200)};
    three.source = findStoredCurrency(*source);
    three.target = findStoredCurrency(*target);
    if (base) three.base = (*base == *target) ? three.target : findStoredCurrency(*base);
    // A missing base record alone does not start a download; it is filled in only when the source
    // or the target calls for one.
    if (three.source && three.target) co_return three;
    const auto list = co_await CurrencyManagePresenterImpl().loadFromAPI();
    if (!list) co_return three;
    // Separate tests, because one record may fill several places: with target and base both EUR,
    // the one EUR entry sets both. Downloaded records replace stored ones.
    for (const Currency& c : *list) {
        if (c.symbol == *source) three.source = c;
        if (c.symbol == *target) three.target = c;
        if (base && c.symbol == *base) three.base = c;
    }
    co_return three;
}
