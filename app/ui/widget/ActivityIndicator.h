#pragma once

#include <QTimer>
#include <QWidget>

// A spinning busy indicator of twelve fading spokes.
class ActivityIndicator : public QWidget {
    Q_OBJECT
public:
    explicit ActivityIndicator(QWidget* parent = nullptr, int size = 28);

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QTimer _timer;
    int _step = 0;
};
