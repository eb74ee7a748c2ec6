#pragma once

#include <QtGlobal>
#include <cmath>
#include <limits>

// A running money sum that always holds exactly the double that adding the
// same amounts one after another with Decimal::add would hold, kept as a
// whole number of cents: adding an amount of whole cents is one integer
// addition instead of a decimal rounding. Any other value (-0, an amount
// with more fraction digits, a magnitude beyond the cent-exact range) is
// kept as the plain double and added the Decimal way, so the result never
// depends on which road was taken.
class Cents;

class CentSum {
public:
    CentSum() = default;
    CentSum(double value) { assign(value); }
    CentSum& operator=(double value) {
        assign(value);
        return *this;
    }
    // The double nearest the cents (one correctly rounded division of an
    // exact count), which is the double Decimal gives for them.
    operator double() const { return _cents != kWide ? double(_cents) / 100.0 : _wide; }

    // The same as `*this = Decimal::add(*this, amount)`.
    Q_ALWAYS_INLINE void add(double amount) {
        const double scaled = amount * 100.0;
        if (_cents != kWide && std::fabs(scaled) < double(kLimit)) {
            // The nearest whole number: below 2^51, adding and taking away
            // 1.5 * 2^52 rounds to it.
            const double whole = (scaled + kRounder) - kRounder;
            const qint64 sum = _cents + qint64(whole);
            // A zero total keeps the sign the double sum gives it.
            if (std::fabs(scaled - whole) <= kNearCents && sum != 0 && sum > -kLimit && sum < kLimit) {
                _cents = sum;
                return;
            }
        }
        addSlow(amount);
    }
    // The same for an amount measured beforehand: an amount added to several
    // sums is scaled and rounded once.
    Q_ALWAYS_INLINE void add(const Cents& amount);

private:
    friend class Cents;
    // Below 2^49 cents a double lies within 2^-11 of its decimal value. An
    // amount whose product by 100 lies within kNearCents of a whole number
    // (the product itself is off by at most 1/16 more) then puts the double
    // total within 0.0013 of the integer total: far from half a cent, so
    // Decimal's rounding of the double total always lands on the integer
    // total. So amounts a few units in the last place off their cents (as
    // 0.07 + 1 is) take the integer road as well.
    static constexpr qint64 kLimit = qint64(1) << 49;
    static constexpr double kNearCents = 0.01;
    static constexpr double kRounder = 6755399441055744.0;
    static constexpr qint64 kWide = std::numeric_limits<qint64>::min();

    // Halves away from zero; |scaled| below kLimit.
    static qint64 nearestWhole(double scaled) { return qint64(scaled + (scaled < 0 ? -0.5 : 0.5)); }

    // Kept as cents only when they read back as the very same double (so
    // not -0).
    void assign(double value) {
        const double scaled = value * 100.0;
        if (std::fabs(scaled) < double(kLimit)) {
            const qint64 cents = nearestWhole(scaled);
            if (double(cents) / 100.0 == value && (cents != 0 || !std::signbit(value))) {
                _cents = cents;
                return;
            }
        }
        _cents = kWide;
        _wide = value;
    }
    void addSlow(double amount);

    qint64 _cents = 0;
    double _wide = 0;
};

// An amount measured for adding to CentSums: its whole cents when it lies
// as near them as CentSum::add requires. Adding it gives exactly what adding
// the amount itself gives.
class Cents {
public:
    explicit Cents(double amount) : _amount(amount) {
        // Most parts of a bill's split are nothing (and -0 adds as 0 does).
        if (amount == 0) {
            _near = true;
            return;
        }
        const double scaled = amount * 100.0;
        if (std::fabs(scaled) < double(CentSum::kLimit)) {
            const double whole = (scaled + CentSum::kRounder) - CentSum::kRounder;
            if (std::fabs(scaled - whole) <= CentSum::kNearCents) {
                _whole = qint64(whole);
                _near = true;
            }
        }
    }
    double amount() const { return _amount; }
    // The whole cents, when near them.
    bool near() const { return _near; }
    qint64 whole() const { return _whole; }

private:
    friend class CentSum;
    double _amount;
    qint64 _whole = 0;
    bool _near = false;
};

inline void CentSum::add(const Cents& amount) {
    if (_cents != kWide && amount._near) {
        const qint64 sum = _cents + amount._whole;
        if (sum != 0 && sum > -kLimit && sum < kLimit) {
            _cents = sum;
            return;
        }
    }
    addSlow(amount._amount);
}
