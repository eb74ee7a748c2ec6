#pragma once

#include "bean/Bill.h"

#include <QWidget>

// A bill row of the search and calendar lists: the shared bill row with the
// bill's date on its second line; fullDate writes the date with its year.
QWidget* makeBillRow(const Bill& bill, bool fullDate, QWidget* parent);
