#pragma once

// A bill's extra record read straight from its text when it is the usual
// flat object of numbers: most bills carry one, and building its JSON first
// was most of the cost of reading a bill whose record is its own (a refund,
// a reimbursed bill).
#include "bean/BillExtra.h"

#include <optional>
#include <string_view>

namespace flat_extra {

// The record of a text that is one flat object of the keys "baoxiaoed",
// "baoxiaotime", "baoxiaov", "transfee", "refundid", "refundv", "refundsid"
// and "flag" with numbers or nulls, as BillExtra::fromJson reads its JSON
// (the two must change together), without building the JSON. Nothing for
// any other text (a refund map, a currency record, text values, other keys,
// escapes, anything malformed, a value that road refuses or reads
// otherwise): the caller reads that through the JSON, which decides on it
// as always.
std::optional<BillExtra> read(std::string_view text);

}  // namespace flat_extra
