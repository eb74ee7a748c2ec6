#pragma once

#include "ui/home/dashboard/dashboard_compute.h"
#include "ui/home/dashboard/dashboard_widgets.h"

class QGridLayout;

// Every category budget of the home month with its bill count, limit,
// spending and difference, closed by the total budget's row. Takes no room
// when the month has no budgets.
class BudgetCategoryListTableWidget : public dashboard::HomeMonthCard {
    Q_OBJECT
public:
    explicit BudgetCategoryListTableWidget(QWidget* parent = nullptr);

    const dashboard::BudgetTable& table() const { return _table; }
    // The shown texts row by row, the header first.
    QList<QStringList> cellTexts() const;

protected:
    void redraw() override;

private:
    void _addRow(int row, const QStringList& texts, const TextStyle& style, std::optional<QColor> diffColor);

    dashboard::BudgetTable _table;
    QWidget* _grid = nullptr;
    QGridLayout* _cells = nullptr;
};
