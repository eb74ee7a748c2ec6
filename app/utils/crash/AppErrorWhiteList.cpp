/*
 * Matches error texts against fixed beginnings to drop or merge them.
 */
#include "utils/crash/AppErrorWhiteList.h"

namespace {
const QString kOverflow = QStringLiteral("QWidget::setGeometry: Unable to set geometry");
}

const QStringList& AppErrorWhiteList::ignoreList() {
    static const QStringList list{kOverflow, QStringLiteral("QBoxLayout::")};
    return list;
}

const QStringList& AppErrorWhiteList::normaliseList() {
    static const QStringList list{kOverflow};
    return list;
}

bool AppErrorWhiteList::shouldIgnore(const QString& text) {
    for (const auto& prefix : ignoreList())
        if (text.startsWith(prefix)) return true;
    return false;
}

QString AppErrorWhiteList::filterErrorMsg(const QString& text) {
    for (const auto& prefix : normaliseList())
        if (text.startsWith(prefix)) return prefix;
    return text;
}
