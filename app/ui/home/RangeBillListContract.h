#pragma once

#include "bean/MonthBillList.h"

#include <memory>

// A screen that shows one month of the current book's bills.
class RangeBillListView {
public:
    virtual ~RangeBillListView() = default;

    // A month to show: the local copy (fromDB true) or the server's (false).
    // A null list means the server request failed; what is shown stays.
    virtual void onGetData(std::shared_ptr<MonthBillList> list, bool fromDB) = 0;
};
