#include "ui/export/ExportRoutes.h"

namespace {

// Until the book picker exists the row opens nothing: the export keeps the
// current book.
void chooseBookStandIn(QWidget*, const QString&, qint64, ExportRoutes::OnBookChosen) {}

}  // namespace

ExportRoutes& ExportRoutes::instance() {
    static ExportRoutes routes = defaults();
    return routes;
}

ExportRoutes ExportRoutes::defaults() {
    ExportRoutes r;
    r.chooseBook = chooseBookStandIn;
    return r;
}
