#pragma once

#include <QString>
#include <QWidget>

// Small pieces of the home month screens.
class QLabel;

namespace month_rows {

// A label that shows its text as it is (never as rich text).
QLabel* plainLabel(const QString& text, QWidget* parent);

}  // namespace month_rows
