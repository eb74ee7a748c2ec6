/*
 * Returns fixed values, without reading any stored settings or hosts.
 */
#include "bean/record_context.h"

namespace record_context {

QString baseCurrency() { return QStringLiteral("CNY"); }
QString imageHost() { return QStringLiteral("https://img.invalid/"); }

}  // namespace record_context
