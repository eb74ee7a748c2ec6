#pragma once

#include <QString>
#include <QStringList>

// Known layout noise of the widget toolkit: not worth a crash log.
class AppErrorWhiteList {
public:
    // Beginnings of texts that are dropped: a widget that cannot get the
    // geometry it needs (the layout "overflow"), and the box layout's own
    // complaints.
    static const QStringList& ignoreList();
    // Beginnings under which all texts are reported as one.
    static const QStringList& normaliseList();

    static bool shouldIgnore(const QString& text);
    // The first normalise entry the text begins with, else the text.
    static QString filterErrorMsg(const QString& text);
};
