// Generated from the message catalogue rows; do not edit by hand.
#pragma once

#include "generated/l10n.h"

#include <vector>

// Every getter of the message accessor with its key, for checks that must
// cover the whole catalogue.
struct GetterEntry {
    const char* key;
    QString (S::*get)() const;
};
const std::vector<GetterEntry>& allGetters();
