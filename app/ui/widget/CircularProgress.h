#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>
#include <optional>

// A spinning arc: the busy state of buttons and refresh controls. Without
// a colour it uses the theme's on-surface colour.
class CircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit CircularProgress(int size = 20, qreal strokeWidth = 2, std::optional<QColor> color = std::nullopt,
                              QWidget* parent = nullptr);
    void setColor(std::optional<QColor> color);
    QColor color() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QTimer _timer;
    int _angle = 0;
    qreal _stroke;
    std::optional<QColor> _color;
};
