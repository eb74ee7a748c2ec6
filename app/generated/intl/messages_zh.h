// Generated from the message catalogue rows; do not edit by hand.
#pragma once

#include "generated/intl/MessageLookup.h"

// The Chinese catalogue.
namespace messages_zh {
// Built on first use, then kept for the life of the process.
const MessageLookup& messages();
}  // namespace messages_zh
