#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

// Saves a picture of the widget under $VELMORA_SHOT_DIR (nothing when unset),
// to look at the screens while working on them.
inline void saveShot(QWidget* w, const QString& name) {
    const QByteArray dir = qgetenv("VELMORA_SHOT_DIR");
    if (dir.isEmpty()) return;
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QDir().mkpath(QString::fromLocal8Bit(dir));
    w->grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
}
