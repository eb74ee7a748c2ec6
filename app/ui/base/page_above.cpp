#include "ui/base/page_above.h"

#include "core/network/background_requests.h"
#include "ui/base/BasePage.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"

namespace {

// The layer the page must cover: the one showing the context, else the
// navigator's own while anything is open in it.
OverlayHost* layerAbove(QWidget* context) {
    if (OverlayRoute::of(context)) return OverlayHost::of(context);
    Navigator* nav = Navigator::of(context);
    OverlayHost* host = nav ? nav->overlayHost() : nullptr;
    return host && host->topRoute() ? host : nullptr;
}

}  // namespace

bool opensAboveOverlays(const QWidget* context) {
    if (!OverlayRoute::of(context)) return false;
    const OverlayHost* host = OverlayHost::of(context);
    return host && host->topRoute();
}

void openPageAbove(QWidget* context, BasePage* page) {
    if (!page) return;
    OverlayHost* host = layerAbove(context);
    if (!host) {
        gotoPage(context, page);
        return;
    }
    // A whole page: what its own parts leave bare (the band of its bottom
    // buttons) shows the page's background, not the scrim and the sheet
    // beneath.
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Window);
    host->push(OverlayRoute::Kind::Dialog, page, [](const QSize& area, QWidget*) { return QRect(QPoint(), area); },
               false);
    // A new screen visit, as for a page pushed on the navigator.
    background_requests::beginVisit();
    page->start();
    guardLeavingByDefault(page);
}
