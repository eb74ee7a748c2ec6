/*
 * Builds a request's result and derives its has-more mark from the answer's data object.
 */
#include "core/network/api/APIResult.h"

APIResult::APIResult(std::any data, std::optional<int> ec, std::optional<Json> json)
    : ec(ec), json(std::move(json)), data(std::move(data)) {
    // The parameter json was moved from above, so the member is read; a non-object leaves hasMore
    // unset.
    if (this->json && this->json->is_object()) {
        const auto it = this->json->find("hasmore");
        if (it != this->json->end()) hasMore = (*it == 1);
    }
}
