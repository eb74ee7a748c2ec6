#pragma once

#include <QString>
#include <optional>

// The money texts shared by every screen. They belong with the date texts
// (date_utils) since both are the application's ways of writing values.
namespace date_utils {

struct MoneyTextOptions {
    // Bill type: 0 and 10 get "-", 1 and 11 get "+", others no type sign.
    int billType = -1;
    QString currencySign;
    int decimals = 2;
    bool keepInt = false;
    // Absent: the user's thousands switch decides.
    std::optional<bool> withThousands;
};

// The money text with its sign: prefix ("-" for negatives, else the type
// sign), currency sign, then the number text. -12.5 with "¥" gives -¥12.50.
QString formatMoney(std::optional<double> value, const MoneyTextOptions& options = {});

struct ChartValueOptions {
    int decimals = 1;
    bool forceInt = false;
    bool keepInt = false;
    bool withSign = true;
};

// Short text of a chart label: 12345 gives 1.2w, -1500 gives -1.5k.
QString formatChartValue(double value, const ChartValueOptions& options = {});

// The value rounded to 2 fraction digits: x 100, nearest integer (halves
// away from zero), / 100.
double formatDouble(double value);

}  // namespace date_utils
