/*
 * Holds the replaceable set of routes that the reimbursement pages call; the default one opens the
 * account sheet, closes it on a choice and passes the choice on.
 */
#include "ui/baoxiao/BxRoutes.h"

#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/base/OverlayHost.h"

#include <QPointer>

namespace {

void pickWithAccountPicker(QWidget* from, const QString& title, bool allowNone, BxRoutes::OnPicked onPicked) {
    // The callback needs the route that show() returns only later, so both share this slot. Its
    // QPointer reads null once the sheet is gone.
    auto sheet = std::make_shared<QPointer<OverlayRoute>>();
    ChooseAssetSheetWidget::Options options;
    options.title = title;
    options.canChooseNull = allowNone;
    OverlayRoute* route = ChooseAssetSheetWidget::show(
        from,
        [sheet, onPicked](std::optional<Asset> asset) {
            // The picker never closes itself: close it, then hand over the choice.
            if (*sheet) (*sheet)->close();
            onPicked(std::move(asset));
        },
        options);
    *sheet = route;
}

}  // namespace

BxRoutes& BxRoutes::instance() {
    // Handed out by reference, so a route put in stays until it is replaced.
    static BxRoutes routes = defaults();
    return routes;
}

BxRoutes BxRoutes::defaults() {
    BxRoutes r;
    r.pickAccount = pickWithAccountPicker;
    return r;
}
