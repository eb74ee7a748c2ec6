#include "ui/refund/RefundRoutes.h"

#include <QDebug>

namespace {

void conversionNotBuilt(QWidget*, int dialogType, const std::optional<Asset>&, const CurrencyValues&,
                        RefundRoutes::OnConverted) {
    qDebug() << "currency conversion dialog not available yet, type" << dialogType;
}

}  // namespace

RefundRoutes& RefundRoutes::instance() {
    static RefundRoutes routes = defaults();
    return routes;
}

RefundRoutes RefundRoutes::defaults() {
    RefundRoutes r;
    r.convertCurrency = conversionNotBuilt;
    return r;
}
