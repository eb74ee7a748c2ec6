/*
 * A chip that shows the currency the amount is typed in and leads to the conversion dialog. It
 * keeps no amounts: it builds CurrencyValues from the page's holders and, once the dialog is
 * confirmed, stores them in currencyValueProvider and writes the amount, fee and coupon texts. The
 * static methods need just a page, so the save can open the same dialog without a chip. Callbacks
 * that run later hold the page through a QPointer, as it may close meanwhile.
 */
#include "ui/bill/submit/CurrencyChipWidget.h"

#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "ui/base/OverlayHost.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/bill/submit/add_bill_items.h"
#include "ui/bill/widget/CalculatePanelState.h"
#include "ui/currency/CurrencyListSheets.h"
#include "ui/currency/convertdialog/CurrencyConvertDialog.h"
#include "utils/functions.h"
#include "utils/money/VLMoneyFormatter.h"

#include <cmath>
#include <memory>

namespace {

// Confirmed amounts go back as the keypad reads them: whole numbers bare,
// others with two decimals, never grouped.
QString currencyChipAmountText(double value) { return VLMoneyFormatter::format(value, true, false); }

}  // namespace

CurrencyChipWidget::CurrencyChipWidget(SubmitBillPage* page, OnCurrency onCurrency, std::function<void()> onTap,
                                       QWidget* parent)
    : CurrencyChooseWidget(QString(), [this] { _onTap(); }, true, parent),
      _page(page),
      _onCurrency(std::move(onCurrency)),
      _onTapped(std::move(onTap)) {
    setObjectName(QStringLiteral("submitCurrencyChip"));
    // Keeps the code in step with values set elsewhere, such as the reset after a save, which
    // clears them.
    watchSubmitHolder(page->currencyValueProvider, this, [this] { _refresh(); });
    _refresh();
}

void CurrencyChipWidget::_refresh() {
    if (!_page) return;
    const auto& values = _page->currencyValueProvider.value();
    // Without values, or with values that name no source, the amount counts as base currency.
    setCode(values && values->srcSymbol ? *values->srcSymbol : UserApiConfigs::getBaseCurrency());
}

void CurrencyChipWidget::_onTap() {
    if (!_page) return;
    SubmitBillPage* page = _page;
    const auto& values = page->currencyValueProvider.value();
    // No source currency yet: a transfer takes it from its accounts, other types ask in a sheet.
    // Values that have one go to the dialog as they are.
    if (!values || !values->srcSymbol) {
        if (Bill::isAllTransfer(page->billTypeProvider.value())) {
            const auto& from = page->outAssetProvider.value();
            const auto& to = page->inAssetProvider.value();
            const S s = S::of();
            if (!from) {
                functions::toast(s.error_no_transfer_out_asset());
            } else if (!to) {
                functions::toast(s.error_no_transfer_in_asset());
            } else if (from->isBaseCurrency() && to->isBaseCurrency()) {
                functions::toast(s.no_need_currency_convert());
                // Leaves without _onTapped, whereas the toasts for a missing account fall through
                // to it.
                return;
            } else {
                onChooseCurrency(page, std::nullopt, _onCurrency);
            }
        } else {
            // The choice has to close a sheet whose handle show() has yet to return; the shared
            // pointer is filled afterwards and read at the choice.
            auto sheet = std::make_shared<QPointer<OverlayRoute>>();
            QPointer<SubmitBillPage> guard(page);
            *sheet = SelectedCurrencyListSheet::show(
                page, S::of().currency_manage_title(),
                [guard, sheet, onCurrency = _onCurrency](const Currency& c) {
                    if (*sheet) (*sheet)->close();
                    if (guard) onChooseCurrency(guard, c.symbol, onCurrency);
                });
        }
    } else {
        showExistValues(page, *values, _onCurrency);
    }
    if (_onTapped) _onTapped();
}

void CurrencyChipWidget::onChooseCurrency(SubmitBillPage* page, const std::optional<QString>& srcCode,
                                          OnCurrency onCurrency) {
    const int type = page->billTypeProvider.value();
    const auto& from = page->outAssetProvider.value();
    // The texts may hold an expression, so they are worked out first: 40+5 gives 45.
    const double coupon = CalculatePanelState::calculateValue(page->couponValueProvider.value());
    const double fee = CalculatePanelState::calculateValue(page->feeValueProvider.value());
    const double amount = CalculatePanelState::calculateValue(page->moneyProvider.value());
    CurrencyValues values;
    if (Bill::isAllTransfer(type)) {
        const auto& to = page->inAssetProvider.value();
        // The save and the chip ask for both accounts first.
        if (!from || !to) return;
        values = CurrencyValues::fromTransfer(*from, *to, amount, fee, coupon);
    } else {
        values = CurrencyValues::fromNonTransfer(srcCode, from ? &*from : nullptr, amount, fee, coupon);
    }
    // Fee and coupon share one signed field. A coupon of 5 goes in as -5 and takes the place of a
    // fee.
    if (coupon != 0) values.srcFeeOrCoupon = -coupon;
    _openDialog(page, values, std::move(onCurrency));
}

void CurrencyChipWidget::showExistValues(SubmitBillPage* page, const CurrencyValues& values, OnCurrency onCurrency) {
    _openDialog(page, values, std::move(onCurrency));
}

void CurrencyChipWidget::_openDialog(SubmitBillPage* page, const CurrencyValues& values, OnCurrency onCurrency) {
    QPointer<SubmitBillPage> guard(page);
    const auto& from = page->outAssetProvider.value();
    CurrencyConvertDialog::show(page, page->billTypeProvider.value(), from, values,
                                [guard, onCurrency = std::move(onCurrency)](const CurrencyValues& confirmed) {
                                    if (!guard) return;
                                    // The values are stored before the texts are written, and the
                                    // caller's callback comes last, when both are in place.
                                    guard->currencyValueProvider.set(confirmed);
                                    _onSetCurrency(guard, confirmed);
                                    if (onCurrency) onCurrency(confirmed);
                                });
}

void CurrencyChipWidget::_onSetCurrency(SubmitBillPage* page, const CurrencyValues& values) {
    page->moneyProvider.set(currencyChipAmountText(values.srcValue.value_or(0.0)));
    // The sign picks the text: 3 goes to the fee, -3 to the coupon as 3, and 0 leaves both as they
    // were.
    const double f = values.srcFeeOrCoupon;
    if (f > 0)
        page->feeValueProvider.set(currencyChipAmountText(f));
    else if (f < 0)
        page->couponValueProvider.set(currencyChipAmountText(std::fabs(f)));
}
