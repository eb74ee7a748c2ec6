#include "ui/base/page_above.h"

#include "ui/base/BasePage.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"

void openPageAbove(QWidget* context, BasePage* page) {
    if (!page) return;
    OverlayHost* host = OverlayRoute::of(context) ? OverlayHost::of(context) : nullptr;
    if (!host) {
        gotoPage(context, page);
        return;
    }
    host->push(OverlayRoute::Kind::Dialog, page, [](const QSize& area, QWidget*) { return QRect(QPoint(), area); },
               false);
    page->start();
}
