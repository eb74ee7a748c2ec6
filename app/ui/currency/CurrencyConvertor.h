#pragma once

#include "bean/Asset.h"
#include "bean/Currency.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

// A small map from currency code to a value that keeps the order in which
// the codes first came: sums and toasts follow the order of the accounts.
template <typename V>
class CodeMap {
public:
    using Entry = std::pair<QString, V>;

    bool contains(const QString& code) const { return find(code) != nullptr; }
    const V* find(const QString& code) const {
        for (const Entry& e : _entries)
            if (e.first == code) return &e.second;
        return nullptr;
    }
    V* find(const QString& code) {
        for (Entry& e : _entries)
            if (e.first == code) return &e.second;
        return nullptr;
    }
    // Replaces the code's value, or appends the code.
    void set(const QString& code, V value) {
        if (V* v = find(code))
            *v = std::move(value);
        else
            _entries.emplace_back(code, std::move(value));
    }
    bool isEmpty() const { return _entries.empty(); }
    int size() const { return int(_entries.size()); }
    QList<QString> codes() const {
        QList<QString> out;
        for (const Entry& e : _entries) out << e.first;
        return out;
    }
    const std::vector<Entry>& entries() const { return _entries; }

private:
    std::vector<Entry> _entries;
};

// Code -> the stored currency of that code, or none when none is stored.
using CurrencyMap = CodeMap<std::optional<Currency>>;
// Code -> an amount in that currency.
using AmountMap = CodeMap<double>;

// Turns amounts kept in several currencies into the user's base currency and
// keeps the rates fresh. A price is a currency's rate over the base
// currency's rate; it is never rounded, products and sums are (Decimal).
//
// A base currency without a usable rate (no record, a rate of 0 or below)
// prices every other currency at 0 and makes conversion needed: a total is
// never computed with an invented rate of 1.
class CurrencyConvertor {
public:
    // Every currency the accounts use, plus the base currency, each looked
    // up once in the local table (none when not stored).
    static CurrencyMap loadCurrencyMap(const QList<Asset>& assets);
    // Whether some amount cannot be converted yet: a code other than the
    // base currency without a record or without a rate above 0, or other
    // currencies while the base currency has no usable rate. The base
    // currency alone needs no record.
    static bool needConvert(const std::optional<CurrencyMap>& map);
    // Whether converting these amounts needs a rate the map lacks: some
    // amount other than 0 in another currency than the base one that has no
    // price yet. Base-currency amounts never need one.
    static bool needConvert(const std::optional<CurrencyMap>& map, const AmountMap& amounts);
    // Fetches the currency list (currency/listv2) when a rate is missing or
    // the list is older than 30 minutes, and gives a new map of the same
    // codes from it; nothing when no fetch was needed, one is under way, or
    // it failed. Codes the server does not know are toasted and stay without
    // a record, so their amounts are never taken as 0.
    static QCoro::Task<std::optional<CurrencyMap>> startConvert(std::optional<CurrencyMap> map);
    // Base-currency units one unit of the code is worth (1 for the base
    // currency itself); 0 when it cannot be told.
    static double getCurrencyPrice(const std::optional<CurrencyMap>& map, const QString& code);
    // The amounts in the base currency; 0 for an absent or empty map.
    static double convertMoneyToBase(const std::optional<CurrencyMap>& map, const AmountMap& amounts);

    struct Three {
        std::optional<Currency> source, target, base;
    };
    // The records of the three codes for the conversion dialog, after a
    // short pause; the list is downloaded when the source or the target is
    // not stored. Three absent records when the source or target code is.
    static QCoro::Task<Three> loadCurrency(std::optional<QString> source, std::optional<QString> target,
                                           std::optional<QString> base);

    // Whether a list download is under way (tests).
    static bool isBusy() { return _busy; }
    static void resetForTests() { _busy = false; }

private:
    static CurrencyMap _doConvertInner(const CurrencyMap& map, const std::vector<Currency>& list);
    // The base currency's rate when it is above 0.
    static std::optional<double> _baseRate(const CurrencyMap& map, const QString& base);

    static inline bool _busy = false;
};
