#include "ui/export/ExportRoutes.h"

#include "ui/book/list/ChooseBookSheet.h"

namespace {

// Every book, hidden ones too; the chooser closes before the export takes
// the book.
void chooseExportBook(QWidget* from, const QString& title, qint64 chosenBookId, ExportRoutes::OnBookChosen onChosen) {
    const qint64 marked = chosenBookId == 0 ? ChooseBookSheet::kNoChosenBook : chosenBookId;
    ChooseBookSheet::pick(from, -1, marked, std::move(onChosen), title);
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
