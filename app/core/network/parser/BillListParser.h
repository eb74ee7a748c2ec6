#pragma once

#include "bean/Bill.h"
#include "core/network/parser/AbsParser.h"

// The bill lists of the bill area (by category, account, pack, day, member,
// fee, type, reimbursement, search, refund, export). Elements that are no
// object or have no id are dropped; any other element must be a readable
// bill, or the answer has the wrong shape.
class BillListParser : public AbsListParser<Bill> {
public:
    std::optional<Bill> parseItem(const Json& element) const override;
};
