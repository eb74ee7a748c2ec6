#pragma once

#include "core/network/ordered_text_map.h"

#include <QByteArray>
#include <QString>

// The two percent-encodings the server expects. Qt's own encoders (QUrlQuery,
// QUrl::toPercentEncoding defaults) keep a different set of characters, so
// they are not used for anything the server reads.
namespace form_encoding {

// One name or value of an HTML form: UTF-8, "A-Z a-z 0-9 - . _ ~" kept, a
// space as "+", every other byte as "%XX" (upper-case hex).
QByteArray encodeFormComponent(const QString& text);

// A header value "as a URI component": UTF-8, "A-Z a-z 0-9 - _ . ! ~ * ' ( )"
// kept, every other byte as "%XX" (upper-case hex).
QByteArray encodeURIComponent(const QString& text);

// name=value pairs in their order, joined by "&"; empty for no pairs.
QByteArray encodeFormBody(const OrderedTextMap& fields);

}  // namespace form_encoding
