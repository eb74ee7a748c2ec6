#pragma once

#include <QString>

namespace like_pattern {

// A LIKE pattern (used with ESCAPE '\') that finds the text literally
// anywhere: its wildcards and the escape mark lose their meaning.
inline QString literalContains(const QString& text) {
    QString literal = text;
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + literal + QLatin1Char('%');
}

}  // namespace like_pattern
