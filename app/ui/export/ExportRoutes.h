#pragma once

#include "bean/Book.h"

#include <QString>
#include <functional>

class QWidget;

// What the export screen opens of other areas; tests put their own routes in.
struct ExportRoutes {
    using OnBookChosen = std::function<void(const Book&)>;
    // The book picker in a sheet: every book (hidden ones too), the chosen
    // book marked (0 when none). It closes itself before onChosen runs.
    std::function<void(QWidget* from, const QString& title, qint64 chosenBookId, OnBookChosen onChosen)> chooseBook;

    static ExportRoutes& instance();
    // Every route as its stand-in; tests reset to this.
    static ExportRoutes defaults();
};
