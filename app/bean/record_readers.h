#pragma once

#include "bean/json_helpers.h"

#include <QStringList>
#include <optional>

// Field readers that several records share beyond the common ones.

// A book id as the server sends it: an integer or its decimal text; missing
// or null is the local default book (-1). Any other value fails the read.
qint64 readBookIdField(const Json& obj, const char* key = "bookid");

// A nested record sent inline: an object, or nothing for a missing key or
// null. Any other kind fails the read.
std::optional<Json> readOptObject(const Json& obj, const char* key);

// Text form of a JSON value for lists that the server sends loosely: texts
// as they are, anything else as its JSON text (12 gives "12").
QString jsonToText(const Json& value);
