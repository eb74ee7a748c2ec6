#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A small turning arc on a round ground: the busy mark of a picture that is
// still uploading.
class RingSpinner : public QWidget {
    Q_OBJECT
public:
    RingSpinner(int size, qreal stroke, QColor color, QColor ground, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    qreal _stroke;
    QColor _color, _ground;
    QTimer _timer;
    int _angle = 0;
};
