/*
 * Supplies the shared refund route table, whose default entry forwards to the currency conversion
 * dialog.
 */
#include "ui/refund/RefundRoutes.h"

#include "ui/currency/convertdialog/CurrencyConvertDialog.h"

namespace {

void openConvertDialog(QWidget* from, int dialogType, const std::optional<Asset>& account,
                       const CurrencyValues& values, RefundRoutes::OnConverted onConfirm) {
    CurrencyConvertDialog::show(from, dialogType, account, values, std::move(onConfirm));
}

}  // namespace

RefundRoutes& RefundRoutes::instance() {
    // Built on first use and returned by reference, so a replaced route holds for later callers.
    static RefundRoutes routes = defaults();
    return routes;
}

RefundRoutes RefundRoutes::defaults() {
    RefundRoutes r;
    r.convertCurrency = openConvertDialog;
    return r;
}
