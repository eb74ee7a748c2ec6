#pragma once

#include "bean/Bill.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <utility>
#include <vector>

class BaseFilter;

namespace export_fetch {

// A filter as the request sends it, fixed when the run starts: the screen
// may change or drop its filters while pages are still being fetched.
using FilterText = std::pair<QString, QString>;
std::vector<FilterText> snapshot(const std::vector<const BaseFilter*>& filters);

struct Outcome {
    QList<Bill> bills;
    // A page was refused or never answered; the bills are then incomplete.
    bool failed = false;
};

// Fetches every export page of the book, one request at a time from page
// 0, until an answer says no more pages follow (an answer without the mark
// counts as the last page) or a request fails.
QCoro::Task<Outcome> fetchAllPages(QString uid, qint64 bookId, std::vector<FilterText> filters);

}  // namespace export_fetch
