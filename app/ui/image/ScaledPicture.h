#pragma once

#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSize>
#include <QWidget>

class QPainter;

// A picture shown at a size other than its own, drawn without putting the
// UI thread to sleep.
//
// Qt's painter scales a picture smoothly (and fills any shape of a hundred
// rows or more) by handing the rows to Qt's global thread pool and sleeping
// until the pool's threads have done them: on a busy machine those threads
// wait for a processor, and the UI thread with them, for tens of
// milliseconds each time the picture is drawn. A picture drawn pixel for
// pixel at its own size, without smoothing, is copied on the UI thread
// alone. So the copy at the size it is shown is made by a picture job
// (smoothly, on one thread of its own), and drawn as it is; until it is
// there the picture itself is drawn scaled coarsely, also on the UI thread
// alone.
class ScaledPicture {
public:
    // `owner` is repainted when a copy is ready.
    explicit ScaledPicture(QWidget* owner) : _owner(owner) {}

    void setSource(QImage image);
    const QImage& source() const { return _source; }
    bool isNull() const { return _source.isNull(); }

    // Draws the picture over `target` (in the painter's coordinates, without
    // rotation), pixel for pixel once its copy at that size is made.
    void draw(QPainter& p, const QRectF& target);

    // Whether the copy drawn last was the one made at its size (tests).
    bool drewItsCopy() const { return _drewCopy; }

private:
    static QCoro::Task<> _make(QPointer<QWidget> owner, ScaledPicture* self, QImage source, QSize size,
                               quint64 generation);

    QPointer<QWidget> _owner;
    QImage _source;
    QImage _copy;
    // Which source the copy and the one being made belong to.
    quint64 _generation = 0;
    QSize _making;
    bool _drewCopy = false;
};
