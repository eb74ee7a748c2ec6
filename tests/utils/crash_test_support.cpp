/*
 * Collects Qt's printed lines by swapping in a category filter and a message handler, and puts the
 * earlier ones back on destruction. Only one object may live at a time: a second would chain
 * _filter to itself.
 */
#include "crash_test_support.h"

#include <QLoggingCategory>

QLoggingCategory::CategoryFilter PrintedLines::_chained = nullptr;

void PrintedLines::_filter(QLoggingCategory* category) {
    if (_chained) _chained(category);
    // Runs after the chained filter, so debug output stays on even if that filter switched it off.
    if (qstrcmp(category->categoryName(), "default") == 0) category->setEnabled(QtDebugMsg, true);
}

QStringList& PrintedLines::lines() {
    static QStringList l;
    return l;
}

PrintedLines::PrintedLines() {
    lines().clear();
    // The test runs print no debug lines; these tests read them.
    _chained = QLoggingCategory::installFilter(nullptr);
    _previousFilter = _chained;
    QLoggingCategory::installFilter(&PrintedLines::_filter);
    _previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        PrintedLines::lines() << text;
    });
}

PrintedLines::~PrintedLines() {
    qInstallMessageHandler(_previous);
    QLoggingCategory::installFilter(_previousFilter);
}
