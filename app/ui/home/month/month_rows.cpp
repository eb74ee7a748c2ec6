/*
 * Makes a label that shows markup in its text literally, not rendered.
 */
#include "ui/home/month/month_rows.h"

#include <QLabel>

namespace month_rows {

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace month_rows
