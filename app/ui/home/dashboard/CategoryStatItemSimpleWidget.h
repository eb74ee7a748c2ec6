#pragma once

#include "bean/CategoryStat.h"

#include <QWidget>

class QLabel;

// One row of the category top list: a round square in the slice colour of
// its position, then the category's name and amount. A statistic without a
// category shows an error text instead.
class CategoryStatItemSimpleWidget : public QWidget {
    Q_OBJECT
public:
    CategoryStatItemSimpleWidget(const CategoryStat& stat, int position, QWidget* parent = nullptr);

    QString text() const;
    // Invalid for the error row.
    QColor dotColor() const { return _dot; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QLabel* _label = nullptr;
    QColor _dot;
};
