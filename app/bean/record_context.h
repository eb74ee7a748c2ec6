#pragma once

#include <QString>

// What the records need to know of the user's settings and hosts.
namespace record_context {

// The user's base currency code.
QString baseCurrency();
// Host that serves bill images.
QString imageHost();

}  // namespace record_context
