#include "ui/export/ExportRoutes.h"

#include "ui/base/OverlayHost.h"
#include "ui/book/list/ChooseBookSheet.h"

#include <QPointer>
#include <memory>

namespace {

// Every book, hidden ones too; the chooser closes before the export takes
// the book.
void chooseExportBook(QWidget* from, const QString& title, qint64 chosenBookId, ExportRoutes::OnBookChosen onChosen) {
    auto route = std::make_shared<QPointer<OverlayRoute>>();
    const qint64 marked = chosenBookId == 0 ? ChooseBookSheet::kNoChosenBook : chosenBookId;
    *route = ChooseBookSheet::show(
        from, -1, marked,
        [route, onChosen = std::move(onChosen)](const Book& book) {
            if (*route) (*route)->close();
            if (onChosen) onChosen(book);
        },
        title);
}

}  // namespace

ExportRoutes& ExportRoutes::instance() {
    static ExportRoutes routes = defaults();
    return routes;
}

ExportRoutes ExportRoutes::defaults() {
    ExportRoutes r;
    r.chooseBook = chooseExportBook;
    return r;
}
