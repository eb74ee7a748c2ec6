#pragma once

#include "ui/base/drawing.h"

#include <QWidget>

// A widget that paints a box decoration behind its children: cards, sheet
// panels, dialog frames. It repaints when the theme changes, so an unset
// fill follows the look.
class DecoratedBox : public QWidget {
    Q_OBJECT
public:
    explicit DecoratedBox(const BoxDecoration& decoration = {}, QWidget* parent = nullptr);
    void setDecoration(const BoxDecoration& decoration);
    const BoxDecoration& decoration() const { return _decoration; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    BoxDecoration _decoration;
};

// Draws a divider line over its child's bottom edge.
class DividedBox : public QWidget {
    Q_OBJECT
public:
    explicit DividedBox(QWidget* child, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QWidget* _line;
};

// A right-pointing chevron of a fixed size.
class ChevronIcon : public QWidget {
    Q_OBJECT
public:
    ChevronIcon(std::optional<QColor> color, int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::optional<QColor> _color;
};

// A thin horizontal bar showing a fraction.
class PercentBar : public QWidget {
    Q_OBJECT
public:
    PercentBar(double fraction, QColor color, QWidget* parent = nullptr);
    double fraction() const { return _fraction; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double _fraction;
    QColor _color;
};
