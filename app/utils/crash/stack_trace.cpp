/*
 * Captures the calling thread's stack with the glibc backtrace functions and rewrites each entry
 * into the line layout that the crash-log parser reads. captureStackTrace collects the raw
 * entries, and formatStackFrame splits, demangles and reassembles each one.
 */
#include "utils/crash/stack_trace.h"

#include <QStringList>
#include <cstdlib>
#include <cxxabi.h>
#include <execinfo.h>

namespace {

QString demangle(const QByteArray& mangled) {
    int status = -1;
    char* plain = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
    // Names that are not mangled C++, such as those of C functions, fail to demangle and are
    // returned unchanged.
    if (status != 0 || !plain) return QString::fromLatin1(mangled);
    QString out = QString::fromLatin1(plain);
    std::free(plain);
    return out;
}

// "A::B::run(int) const" becomes "A::B.run": the parser of the crash logs
// reads the part before the last point as the class.
QString scopedName(QString name) {
    const int paren = name.indexOf(QLatin1Char('('));
    if (paren > 0) name.truncate(paren);
    const int scope = name.lastIndexOf(QLatin1String("::"));
    if (scope > 0) name = name.left(scope) + QLatin1Char('.') + name.mid(scope + 2);
    return name;
}

}  // namespace

QString formatStackFrame(int index, const QString& symbolLine) {
    // backtrace_symbols: "module(mangled+0x12) [0xaddr]" or "module(+0x12) [0xaddr]".
    const QString number = QStringLiteral("#%1").arg(index, -7);
    const int open = symbolLine.indexOf(QLatin1Char('('));
    const int close = symbolLine.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0) return number + symbolLine;
    const QString module = symbolLine.left(open);
    const QString inner = symbolLine.mid(open + 1, close - open - 1);
    const int plus = inner.indexOf(QLatin1Char('+'));
    const QString symbol = plus < 0 ? inner : inner.left(plus);
    const QString offset = plus < 0 ? QString() : inner.mid(plus);
    const QString location = QStringLiteral("(%1%2)").arg(module, offset);
    if (symbol.isEmpty()) return number + location;
    return number + scopedName(demangle(symbol.toLatin1())) + QLatin1Char(' ') + location;
}

// Looks at no more than 64 frames, its own included. Numbering starts at 0 with the first frame
// kept, whatever skip is. Empty when the symbol texts cannot be allocated.
QString captureStackTrace(int skip) {
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols) return {};
    QStringList lines;
    // Frame 0 is this function.
    for (int i = 1 + skip; i < count; ++i)
        lines << formatStackFrame(lines.size(), QString::fromLocal8Bit(symbols[i]));
    // The strings lie in the same block as the array, so this one call frees them all.
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
}
