#pragma once

#include "bean/CurrencyValues.h"
#include "ui/currency/CurrencyChooseWidget.h"

#include <QPointer>
#include <functional>
#include <optional>

class SubmitBillPage;

// The currency at the end of the entry screen's amount row (several
// currencies on): the code the amount is typed in. A tap picks the source
// currency (or takes the transfer's two accounts) and asks the conversion
// dialog for the converted amounts, which the screen keeps for the save
// and writes back into the amount, fee and coupon texts.
class CurrencyChipWidget : public CurrencyChooseWidget {
    Q_OBJECT
public:
    using OnCurrency = std::function<void(const CurrencyValues&)>;

    // onCurrency hears confirmed values after they are stored and applied;
    // onTap runs after a tap that was not refused outright.
    CurrencyChipWidget(SubmitBillPage* page, OnCurrency onCurrency, std::function<void()> onTap,
                       QWidget* parent = nullptr);

    // Opens the conversion dialog on values built from the screen's amount,
    // fee, coupon and accounts, the source being srcCode (transfers: the
    // "from" account's currency).
    static void onChooseCurrency(SubmitBillPage* page, const std::optional<QString>& srcCode, OnCurrency onCurrency);
    // Opens the dialog on values the screen already holds.
    static void showExistValues(SubmitBillPage* page, const CurrencyValues& values, OnCurrency onCurrency);
    // Writes confirmed values into the amount text and the fee or coupon.
    static void _onSetCurrency(SubmitBillPage* page, const CurrencyValues& values);

private:
    void _onTap();
    void _refresh();
    static void _openDialog(SubmitBillPage* page, const CurrencyValues& values, OnCurrency onCurrency);

    QPointer<SubmitBillPage> _page;
    OnCurrency _onCurrency;
    std::function<void()> _onTapped;
};
