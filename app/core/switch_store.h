#pragma once

#include "core/json.h"

#include <QString>

// How the server-pushed switch mirrors store one received value: null
// removes the key, a map is kept as its JSON text, integers, texts and
// booleans as themselves (booleans as 1 or 0). Any other kind is not stored
// and gives false.
namespace switch_store {

enum class Scope { User, Global };

bool storeValue(Scope scope, const QString& key, const Json& value);

}  // namespace switch_store
